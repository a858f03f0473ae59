#!/usr/bin/env bash
# Runs the editing benchmark (drop, undo, drag) under Wine with a 12-megapixel JPEG made by ImageMagick.
#   tests/editor/run_edit_bench.sh BUILD_DIR [COUNT]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
count=${2:-1000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/convert -size 4000x3000 gradient:navy-gold -quality 90 "$work/big.jpg"
export build work count
"$here/../../tools/with-wine.sh" bash -c 'wine "$build/bin/editor_edit_bench.exe" "Z:${work//\//\\}\\big.jpg" "$count"'
