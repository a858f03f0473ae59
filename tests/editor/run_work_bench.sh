#!/usr/bin/env bash
# Runs the benchmark of the window during long work under Wine, with a
# 12-megapixel JPEG made by ImageMagick.
#   tests/editor/run_work_bench.sh BUILD_DIR [COUNT [EXPORTED]]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
count=${2:-200}
exported=${3:-40}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/convert -size 4000x3000 gradient:navy-gold -attenuate 0.3 +noise Gaussian -quality 90 "$work/big.jpg"
export build work count exported
"$here/../../tools/with-wine.sh" bash -c 'wine "$build/bin/editor_work_bench.exe" "Z:${work//\//\\}\\big.jpg" "$count" "$exported"'
