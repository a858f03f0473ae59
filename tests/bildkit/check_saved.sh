#!/usr/bin/env bash
# Checks the JPEG files that bildkit_savedib_test wrote, with independent
# tools: ImageMagick's quality estimate from the quantisation tables must be
# 90, the files baseline JFIF with three 8-bit components, and djpeg's reading
# of the saved 24-bit picture close to the picture that was saved.
#   check_saved.sh SAVED_DIR FIXTURE_DIR
set -euo pipefail
saved=$1
fixtures=$2
IDENTIFY=/usr/bin/identify
COMPARE=/usr/bin/compare
status=0
fail() { echo "FAIL: $*"; status=1; }

for f in "$saved"/saved_*.jpg; do
  quality=$($IDENTIFY -verbose "$f" | sed -n 's/^ *Quality: *//p')
  [ "$quality" = 90 ] || fail "$f: quality $quality, not 90"
  info=$(file -b "$f")
  case $info in *JFIF*baseline*precision\ 8*components\ 3*) ;; *) fail "$f: $info" ;; esac
  djpeg -pnm "$f" >/dev/null 2>&1 || fail "$f: djpeg cannot read it"
done

# Mean absolute error against the source (fraction of full scale) of djpeg's
# reading: ours may be at most a little worse than cjpeg's at the same quality.
mae() { { $COMPARE -metric MAE "$1" "$fixtures/rgb.ppm" null: 2>&1 || true; } | sed 's/.*(\(.*\))/\1/'; }
ours=$(djpeg -pnm "$saved/saved_bmp_24.bmp.jpg" | mae -)
theirs=$(mae "$fixtures/rgb.q90.ppm")
awk -v a="$ours" -v b="$theirs" 'BEGIN { exit !(a <= b * 1.25 + 0.003) }' ||
  fail "saved picture strays from its source: MAE $ours, cjpeg's $theirs"

[ $status -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $status
