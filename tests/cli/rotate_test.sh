#!/usr/bin/env bash
# Pictures turned by hand through the tool: the rotate command and its errors;
# the exported picture's size and where its quarters went, for each angle on
# top of a camera's orientation 6 (ImageMagick turning the picture is the
# yardstick); the picture's file unchanged; the project in today's form unless
# a picture is turned, and a release before the extended form refusing it
# (turned, or with Japanese text).
# Usage: rotate_test.sh PICTAVIA_CLI TODAYS_PROJECT_READER SCRATCH_FOLDER
set -uo pipefail
cli=$(realpath "$1")
reader=$(realpath "$2")
dir=$3
rm -rf "$dir" && mkdir -p "$dir" && cd "$dir" || exit 1
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/checks.sh"
IM=/usr/bin/convert

# Four quarters of clear colours, 64 x 32 as stored, shown 32 x 64 (orientation 6).
$IM -size 32x16 xc:red xc:lime +append \( -size 32x16 xc:blue xc:white +append \) -append ppm:- \
  | cjpeg -quality 95 >camera.jpg
exiftool -q -overwrite_original -n -Orientation=6 camera.jpg
cp camera.jpg camera-before.jpg

check "new" 0 "$cli" new show.pdi camera.jpg
cp show.pdi upright.pdi
check "rotate right" 0 "$cli" rotate show.pdi 1 right
check "info --json" 0 "$cli" info show.pdi --json
grep -q '"turn": 90' out.txt && grep -q '"width": 64, "height": 32' out.txt && pass \
  || fail "info does not show the turn and the turned size"
check "info" 0 "$cli" info show.pdi
grep -q 'turned: 90 degrees clockwise' out.txt && pass || fail "info for people does not show the turn"
[ "$(head -c 4 show.pdi | od -An -tx1 | tr -d ' ')" = adcd5538 ] && pass \
  || fail "a turned picture's project is not in the extended form"
check "rotate left" 0 "$cli" rotate show.pdi 1 left
cmp -s show.pdi upright.pdi && pass || fail "turned back, the project is not today's form byte for byte"
check "rotate left again" 0 "$cli" rotate show.pdi 1 left
"$cli" info show.pdi --json | grep -q '"turn": 270' && pass || fail "left from upright is 270"

# Errors: one line each, the project left as it is.
cp show.pdi show-before.pdi
check "an unknown turn" 2 "$cli" rotate show.pdi 1 sideways
check "a turn in other degrees" 2 "$cli" rotate show.pdi 1 45
check "no picture 2" 1 "$cli" rotate show.pdi 2 right
grep -q 'there is no picture 2' err.txt && pass || fail "the missing picture is not named"
check "too few arguments" 2 "$cli" rotate show.pdi 1
cmp -s show.pdi show-before.pdi && pass || fail "a refused rotate changed the project"

# A release before the extended form: reads today's form, refuses the other
# with its message for a file that is no project, reads nothing of it.
check "the old reader reads today's form" 0 "$reader" upright.pdi
grep -q 'camera.jpg|$' out.txt && pass || fail "the old reader did not read the picture"
check "the old reader refuses the extended form" 1 "$reader" show.pdi
[ "$(cat out.txt)" = "This is not an valid Pictavia file..." ] && pass \
  || fail "the old reader's answer: $(cat out.txt)"

# Names and captions its code page cannot hold put an upright show in the
# extended form too: the old release refuses it the same way, never misreads it.
cp camera.jpg 東京.jpg
check "new with a Japanese name" 0 "$cli" new cjk.pdi 東京.jpg
check "a Japanese caption" 0 "$cli" caption cjk.pdi 1 "東京の夜 — 二〇二六年"
[ "$(head -c 4 cjk.pdi | od -An -tx1 | tr -d ' ')" = adcd5538 ] && pass \
  || fail "a project with Japanese text is not in the extended form"
check "the old reader refuses Japanese text" 1 "$reader" cjk.pdi
[ "$(cat out.txt)" = "This is not an valid Pictavia file..." ] && pass \
  || fail "the old reader's answer to Japanese text: $(cat out.txt)"

# Each angle: the PDF's picture and the web page's have the turned size, and
# the quarters lie where ImageMagick puts them.
for degrees in 0 90 180 270; do
  check "rotate $degrees" 0 "$cli" rotate show.pdi 1 $degrees
  check "export at $degrees" 0 "$cli" export show.pdi turned$degrees.pdf
  check "web page at $degrees" 0 "$cli" export show.pdi turned$degrees.html
  $IM camera.jpg -auto-orient -rotate $degrees ppm:expected$degrees.ppm
  size=$(identify -format '%w %h' expected$degrees.ppm)
  rm -f img-*.jpg
  pdfimages -j turned$degrees.pdf img
  [ "$(identify -format '%w %h' img-000.jpg)" = "$size" ] && pass \
    || fail "$degrees: the PDF's picture is $(identify -format '%w %h' img-000.jpg), not $size"
  grep -q "<img alt=\"\" width=\"${size% *}\" height=\"${size#* }\"" turned$degrees.html && pass \
    || fail "$degrees: the web page's picture is not $size"
  differing=$(compare -metric AE -fuzz 25% expected$degrees.ppm img-000.jpg null: 2>&1)
  [ "${differing%% *}" -lt 100 ] 2>/dev/null && pass \
    || fail "$degrees: $differing of 2048 pixels lie elsewhere than ImageMagick puts them"
done
cmp -s camera.jpg camera-before.jpg && pass || fail "the picture's file was changed"

finish
