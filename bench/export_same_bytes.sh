#!/usr/bin/env bash
# Two builds of pictavia-cli export the same projects to the same bytes: run
# after a change of the export that must not change its output.
#   export_same_bytes.sh OLD_CLI NEW_CLI WORK_FOLDER
# Projects of 0, 1 and 12 pictures (one unreadable), in both transition modes,
# with and without full screen, exported as PDF with and without pages, as a
# web page, and scaled down to 80 pixels, which these JPEGs are too small to be
# decoded reduced for (a JPEG decoded at 1/2, 1/4 or 1/8 of its size gives
# other bytes by design).
set -euo pipefail
old=$(realpath "$1")
new=$(realpath "$2")
work=$3
rm -rf "$work"
mkdir -p "$work/pics"
cd "$work"
for i in $(seq 1 11); do
  convert -size $((40 + 7 * i))x$((30 + 5 * i)) "gradient:#$(printf '%02x' $((i * 20)))2040-#f0e0$(printf '%02x' $((i * 9)))" \
    "pics/p$i.$( [ $((i % 3)) = 0 ] && echo png || echo jpg)"
done
printf 'not a picture' >pics/broken.jpg
twelve=(pics/p1.jpg pics/p2.jpg pics/p3.png pics/p4.jpg pics/broken.jpg pics/p5.jpg pics/p6.png
        pics/p7.jpg pics/p8.jpg pics/p9.png pics/p10.jpg pics/p11.jpg)
failed=0
compared=0
for count in 0 1 12; do
  for mode in --bleeding --cross-fade; do
    project=show$count$mode.pdi
    "$new" new "$project" --allow-unreadable $mode "${twelve[@]:0:$count}" >/dev/null
    [ "$count" -gt 0 ] && "$new" caption "$project" 1 'Caf'$'\xc3\xa9'' (one) <two> & "three"
second line' >/dev/null
    [ "$mode" = --cross-fade ] && "$new" set "$project" --full-screen >/dev/null
    for variant in pdf:"" nopages.pdf:--no-pages html:"" small.html:"--max-size 80" small.pdf:"--max-size 80"; do
      ext=${variant%%:*}
      options=${variant#*:}
      for build in old new; do
        # shellcheck disable=SC2086
        "${!build}" export "$project" "$build-$count$mode.$ext" $options 2>/dev/null || true
      done
      compared=$((compared + 1))
      if ! cmp -s "old-$count$mode.$ext" "new-$count$mode.$ext"; then
        echo "DIFFERENT: $count pictures, $mode, $ext"
        failed=1
      fi
    done
  done
done
echo "$compared exports compared"
exit $failed
