#!/usr/bin/env bash
# Builds the demo slideshow project from the pictures beside this script,
# through pictavia-cli. Usage: demo/make-project.sh PICTAVIA_CLI PROJECT.pdi
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 PICTAVIA_CLI PROJECT.pdi" >&2
  exit 2
fi
cli=$1
project=$2
here=$(cd "$(dirname "$0")" && pwd)

# One picture of each kind the demo carries: JPEG, PNG, GIF, TGA, PCX, TIFF and
# BMP at 4 and 1 bits per pixel.
"$cli" new "$project" --fade 800 --stop 2500 --background 1B1B2F --text-color FFE066 \
  --border-color 000000 --text-x 4 --text-y 92 --font-size 28 --cross-fade \
  "$here/sunset.jpg" "$here/harbour.png" "$here/meadow.gif" "$here/night.tga" \
  "$here/blocks.pcx" "$here/stripes.tif" "$here/checker.bmp" "$here/hexagons.bmp"

captions=(
  "Sunset over the bay"
  "Fish & chips at the harbour"
  "A meadow in <late> spring"
  "Stars above the cabin"
  "Four colours, four blocks"
  "Evening sky"
  "A game of draughts"
  "Honeycomb"
)
for i in "${!captions[@]}"; do
  "$cli" caption "$project" "$((i + 1))" "${captions[$i]}"
done
"$cli" info "$project"
