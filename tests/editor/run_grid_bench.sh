#!/usr/bin/env bash
# Runs the grid benchmark under Wine with a 12-megapixel JPEG made by ImageMagick,
# with the display at each DPI given (default 96 and 192).
#   tests/editor/run_grid_bench.sh BUILD_DIR [COUNT [DPI...]]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${PICTAVIA_WINE_SESSION:-}" ]; then
  exec "$here/../../tools/with-wine.sh" "$0" "$@"
fi
build=$(cd "$1" && pwd)
count=${2:-1000}
shift $(($# >= 2 ? 2 : 1))
dpis=("${@:-96 192}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/convert -size 4000x3000 gradient:navy-gold -quality 90 "$work/big.jpg"
picture="Z:${work//\//\\}\\big.jpg"
for dpi in ${dpis[*]}; do
  echo "== display at $dpi DPI"
  "$here/run_at_dpi.sh" "$dpi" "$build/bin/editor_grid_bench.exe" "$picture" "$count"
done
