#!/usr/bin/env bash
# Checks the JPEG files that bildkit_savedib_test wrote, with independent
# tools: ImageMagick's quality estimate from the quantisation tables must be
# the one set, the files baseline JFIF with three 8-bit components, and the
# saved 8- and 24-bit BMP pictures the very bytes of cjpeg.
#   check_saved.sh SAVED_DIR FIXTURE_DIR
set -euo pipefail
saved=$1
fixtures=$2
IDENTIFY=/usr/bin/identify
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

# Both builds encode with Debian's libjpeg-turbo at its defaults, so a saved
# picture cjpeg can read is exactly what cjpeg writes at the same quality.
for depth in 8 24; do
  f=$saved/saved_bmp_$depth.bmp.jpg
  cjpeg -quality 90 "$fixtures/bmp_$depth.bmp" | cmp -s - "$f" || fail "$f differs from cjpeg -quality 90"
done

[ $status -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $status
