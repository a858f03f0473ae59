#!/usr/bin/env bash
# Runs Play's benchmark under Wine over COUNT 12-megapixel photos (4000 x 3000
# JPEG, made by ImageMagick; copies, so that each file is read anew).
#   tests/editor/run_play_bench.sh BUILD_DIR [COUNT]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
count=${2:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
source "$here/../../bench/photos.sh"
make_photos "$count"
for f in pics/p*.jpg; do  # two digits, as the benchmark names them
  name="pics/p$(printf %02d $((10#$(basename "$f" .jpg | tr -d p)))).jpg"
  [ "$f" = "$name" ] || mv "$f" "$name"
done
export build work count
"$here/../../tools/with-wine.sh" bash -c 'wine "$build/bin/editor_play_bench.exe" "Z:${work//\//\\}\\pics" "$count"'
