#!/usr/bin/env bash
# The export beside its floor: the same work done by libjpeg-turbo's own tools
# one picture after another (djpeg [-scale 1/2] | cjpeg -quality 90), and two
# builds of pictavia-cli, side by side in one run, alternating, over COUNT
# photos of 12 megapixels, at "Full size" and at "At most 1920 pixels". Then
# the quality at 1920 pixels: PSNR of each build's pictures against
# ImageMagick's Lanczos of the full decode (ImageMagick's compare).
#   [ROUNDS=N] export_floor_bench.sh OLD_CLI NEW_CLI EXPORT_MEASURE WORK_FOLDER [COUNT]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
old=$(realpath "$1")
new=$(realpath "$2")
measure=$(realpath "$3")
work=$4
count=${5:-10}
mkdir -p "$work"
cd "$work"
source "$here/photos.sh"
make_show "$new" "$count"
sync

declare -A total
# Runs one measured command, printing its line and adding its wall time to total[KEY].
timed() {
  local key=$1 label=$2 command=$3 line
  line=$("$measure" "$label" "$command")
  echo "$line"
  total[$key]=$(awk -v t="${total[$key]:-0}" -v s="$(awk '{for (i = 1; i < NF; ++i) if ($(i + 1) == "s" && $(i + 2) == "wall") print $i}' <<<"$line")" 'BEGIN { print t + s }')
}

echo "Export of $count pictures of 4000 x 3000: floors and both builds alternating"
for round in $(seq "${ROUNDS:-3}"); do
  timed floor_full "floor: djpeg | cjpeg (round $round)" \
    'for f in pics/*.jpg; do djpeg "$f" | cjpeg -quality 90 >floor.jpg; done'
  timed floor_half "floor: djpeg -scale 1/2 | cjpeg (round $round)" \
    'for f in pics/*.jpg; do djpeg -scale 1/2 "$f" | cjpeg -quality 90 >floor.jpg; done'
  for build in old new; do
    timed "${build}_full" "$build: full size (round $round)" "'${!build}' export show.pdi $build-full.pdf"
    timed "${build}_1920" "$build: --max-size 1920 (round $round)" \
      "'${!build}' export show.pdi $build-1920.pdf --max-size 1920"
  done
done
cmp old-full.pdf new-full.pdf && echo "full size: the outputs are the same bytes"
ratio() { awk -v a="${total[$1]}" -v b="${total[$2]}" 'BEGIN { printf "%.2f", a / b }'; }
echo "against the floor (summed wall time of all rounds):"
echo "  full size:  old $(ratio old_full floor_full)x, new $(ratio new_full floor_full)x of djpeg | cjpeg"
echo "  1920:       old $(ratio old_1920 floor_half)x, new $(ratio new_1920 floor_half)x of djpeg -scale 1/2 | cjpeg"

# Quality: a photo-like picture with detail at every scale beside the noisy
# gradient above, each exported alone by both builds.
if [ ! -f plasma.jpg ]; then
  convert -seed 11 -size 4000x3000 plasma:fractal -blur 0x0.8 -quality 92 plasma.jpg
fi
echo "PSNR at 1920 pixels against ImageMagick's Lanczos of the full decode:"
for picture in pics/$(ls pics | head -1) plasma.jpg; do
  convert "$picture" -filter Lanczos -resize 1920x1440! reference.ppm
  "$new" new quality.pdi "$picture" >/dev/null
  line="  $(basename "$picture"):"
  for build in old new; do
    "${!build}" export quality.pdi quality-$build.pdf --max-size 1920
    rm -f quality-$build-*.jpg
    pdfimages -j quality-$build.pdf quality-$build
    psnr=$(compare -metric PSNR quality-$build-000.jpg reference.ppm null: 2>&1 || true)
    line="$line $build $psnr dB"
  done
  echo "$line"
done
