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
# The pictures' folder from the script's own resolved path: neither the
# caller's folder, a link to the script nor CDPATH may lead elsewhere.
here=$(dirname -- "$(realpath -- "${BASH_SOURCE[0]}")")

# One picture of each kind the demo carries: JPEG, PNG, GIF, TGA, PCX, TIFF and
# BMP at 4 and 1 bits per pixel. It plays full screen as soon as it is opened.
# No one colour stands out on both the night sky and the white honeycomb: the
# captions sit at the top, where most pictures are light, dark with a white
# outline that carries them over the dark ones.
"$cli" new "$project" --fade 800 --stop 2500 --background 1B1B2F --text-color 1B1B2F \
  --border-color FFFFFF --text-x 4 --text-y 8 --font-size 28 --cross-fade --full-screen \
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
