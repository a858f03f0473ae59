#!/usr/bin/env bash
# Checks the JPEG files that bildkit_savedib_test wrote, with independent
# tools: ImageMagick's quality estimate from the quantisation tables must be
# the one set, the files baseline JFIF with three 8-bit components, and djpeg's reading
# of the saved 24-bit picture close to the picture that was saved.
#   check_saved.sh SAVED_DIR FIXTURE_DIR
set -euo pipefail
saved=$1
fixtures=$2
IDENTIFY=/usr/bin/identify
COMPARE=/usr/bin/compare
status=0
fail() { echo "FAIL: $*"; status=1; }

# saved_*.jpg are written at quality 90, qN_*.jpg at quality N.
for f in "$saved"/saved_*.jpg "$saved"/q[0-9]*_*.jpg; do
  want=90
  case $(basename "$f") in q[0-9]*) want=$(basename "$f" | sed 's/^q\([0-9]*\)_.*/\1/') ;; esac
  quality=$($IDENTIFY -verbose "$f" | sed -n 's/^ *Quality: *//p')
  [ "$quality" = "$want" ] || fail "$f: quality $quality, not $want"
  info=$(file -b "$f")
  case $info in *JFIF*baseline*precision\ 8*components\ 3*) ;; *) fail "$f: $info" ;; esac
  djpeg -pnm "$f" >/dev/null 2>&1 || fail "$f: djpeg cannot read it"
done

# Mean absolute error against the source (fraction of full scale) of djpeg's
# reading: ours may be at most a little worse than cjpeg's at the same quality.
mae() { { $COMPARE -metric MAE "$1" "$fixtures/rgb.ppm" null: 2>&1 || true; } | sed 's/.*(\(.*\))/\1/'; }
theirs=$(mae "$fixtures/rgb.q90.ppm")
for f in "$saved/saved_bmp_24.bmp.jpg" "$saved/saved_own_rgb.jpg"; do
  ours=$(djpeg -pnm "$f" | mae -)
  awk -v a="$ours" -v b="$theirs" 'BEGIN { exit !(a <= b * 1.25 + 0.003) }' ||
    fail "$f strays from its source: MAE $ours, cjpeg's $theirs"
done

[ $status -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $status
