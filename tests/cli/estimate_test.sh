#!/usr/bin/env bash
# The size info estimates against the size export really writes, for both
# picture sizes, on shows of camera photos, a scanned page and screenshots:
# each within 25 %; screenshots also as BMP. Prints the table of errors.
# Usage: estimate_test.sh PICTAVIA_CLI SCRATCH_FOLDER
set -uo pipefail
cli=$(realpath "$1")
dir=$2
rm -rf "$dir" && mkdir -p "$dir" && cd "$dir" || exit 1
IM=/usr/bin/convert
failures=0

# Camera-like photos: detail and grain, saved by a camera's usual qualities.
$IM -seed 1 -size 300x225 plasma:fractal -resize '2400x1800!' -attenuate 0.3 +noise Gaussian -quality 88 photo1.jpg
$IM -seed 2 -size 1800x2400 gradient:'#3366AA'-'#EEBB55' -attenuate 0.2 +noise Gaussian -quality 92 photo2.jpg
# The same kind of photo saved at each quality cameras and phones use (at 90
# and above ImageMagick keeps all the chroma, as cameras saving finely do;
# the 4:2:2 one as most cameras store it).
$IM -seed 4 -size 300x225 plasma:fractal -resize '2400x1800!' -attenuate 0.25 +noise Gaussian -depth 8 photo.ppm
for q in 75 85 92 97; do $IM photo.ppm -quality $q q$q.jpg; done
$IM photo.ppm -sampling-factor 2x1 -quality 95 q95-422.jpg
# A grey page scanned without compression: paper grain and two lines of text.
$IM -seed 3 -size 2200x3000 xc:white -fill black -pointsize 28 \
    -draw "text 100,200 'Lorem ipsum dolor sit amet consectetur'" -draw "text 100,400 'Second line'" \
    -attenuate 0.1 +noise Gaussian -colorspace Gray -depth 8 -compress none scan.tif
# Screenshots: flat colours, a title bar, a window and some text.
$IM -size 2560x1440 xc:'#2b2b2b' -fill '#3c78d8' -draw "rectangle 0,0 2560,60" -fill white \
    -draw "rectangle 200,200 1400,1200" -fill black -pointsize 20 -draw "text 220,240 'File Edit View Help'" \
    screen.png
$IM screen.png -fill '#ffcc00' -draw "circle 1800,800 1800,1100" screen2.png
# A screen of text lines, as ImageMagick keeps it: 8-bit grey.
lines=""
for i in $(seq 0 29); do lines="$lines text 120,$((130 + i * 24)) 'File Edit View lorem ipsum $i'"; done
$IM -size 1920x1080 xc:'#f0f0f0' -fill white -draw 'rectangle 100,100 1300,900' -fill black \
    -pointsize 16 -draw "$lines" text.png
# The same screenshots saved as BMP, whose size says nothing of how flat they are.
$IM screen.png -type TrueColor screen.bmp
$IM screen2.png -type TrueColor screen2.bmp

# name: pictures
cases=("photos:photo1.jpg photo2.jpg" "q75:q75.jpg" "q85:q85.jpg" "q92:q92.jpg" "q97:q97.jpg"
       "q95-422:q95-422.jpg" "scan:scan.tif" "screenshots:screen.png screen2.png"
       "bmp-screens:screen.bmp screen2.bmp" "text-png:text.png")
printf '%-12s %-6s %10s %10s %7s\n' show size estimate real error
for entry in "${cases[@]}"; do
    name=${entry%%:*}
    read -ra pictures <<<"${entry#*:}"
    "$cli" new "$name.pdi" "${pictures[@]}" >/dev/null || { echo "FAIL: new $name"; exit 1; }
    "$cli" info "$name.pdi" --json >"$name.json" || { echo "FAIL: info $name"; exit 1; }
    for size in full 1920; do
        option=()
        [ "$size" = 1920 ] && option=(--max-size 1920)
        "$cli" export "$name.pdi" "$name-$size.pdf" "${option[@]}" >/dev/null 2>&1 \
            || { echo "FAIL: export $name $size"; exit 1; }
        pdfinfo "$name-$size.pdf" >/dev/null 2>&1 || { echo "FAIL: $name-$size.pdf is not a sound PDF"; exit 1; }
        real=$(stat -c %s "$name-$size.pdf")
        estimate=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["estimate"][sys.argv[2]])' \
            "$name.json" "$size")
        error=$(python3 -c 'import sys; e, r = map(int, sys.argv[1:]); print("%+.1f" % (100.0 * (e - r) / r))' \
            "$estimate" "$real")
        printf '%-12s %-6s %10s %10s %6s%%\n' "$name" "$size" "$estimate" "$real" "$error"
        python3 -c 'import sys; sys.exit(abs(float(sys.argv[1])) > 25)' "$error" \
            || { echo "FAIL: $name at $size is off by $error %"; failures=$((failures + 1)); }
    done
done

# People read the same figures in words.
"$cli" info photos.pdi | grep -Eq '^  Full size: +[0-9.]+ (MB|KB)$' \
    || { echo "FAIL: info does not say the full size in words"; failures=$((failures + 1)); }
"$cli" info photos.pdi | grep -Eq '^  At most 1920 pixels: +[0-9.]+ (MB|KB)$' \
    || { echo "FAIL: info does not say the 1920-pixel size in words"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] && echo "all estimates within 25 %"
exit $((failures > 0))
