#!/usr/bin/env bash
# Runs the viewer's benchmark under Wine over a 12-megapixel photo (4000 x
# 3000 JPEG, made by ImageMagick).
#   tests/editor/run_viewer_bench.sh BUILD_DIR [ROUNDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
rounds=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
source "$here/../../bench/photos.sh"
make_photos 1
export build work rounds
"$here/../../tools/with-wine.sh" bash -c 'wine "$build/bin/editor_viewer_bench.exe" "Z:${work//\//\\}\\pics\\p1.jpg" "$rounds"'
