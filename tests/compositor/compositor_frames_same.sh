#!/usr/bin/env bash
# The frames of one show made by the native build and by the Windows build
# under Wine: the same checksums (the same decoders, HarfBuzz, FreeType and
# font files, and integer scaling and blending). The pictures, made here with
# ImageMagick: a large JPEG (DCT-scaled), a PNG portrait, turned by hand, and
# a JPEG stood upright by its EXIF orientation.
#   compositor_frames_same.sh EMULATOR TOOL_EXE NATIVE_TOOL WORK
# Exits 77 (skipped) when no native build of the tool is there to compare with.
set -euo pipefail
emulator=$1 exe=$2 native=$3 work=$4
if [ ! -x "$native" ]; then
  echo "no native compositor_frames at $native (build the native-release preset first)"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"
cd "$work"
convert -seed 5 -size 2400x1800 plasma:fractal -blur 0x1 ppm:- | cjpeg -quality 90 >photo.jpg
convert -seed 6 -size 600x800 plasma:fractal portrait.png
convert -seed 7 -size 1200x900 plasma:fractal -rotate -90 ppm:- | cjpeg -quality 90 >sideways.jpg
exiftool -q -overwrite_original -n -Orientation=6 sideways.jpg
pictures=(photo.jpg portrait.png sideways.jpg)
"$native" "${pictures[@]}" >native.txt
"$emulator" "$exe" "${pictures[@]}" | tr -d '\r' >windows.txt
frames=$(wc -l <native.txt)
if [ "$frames" -lt 8 ]; then
  echo "FAIL: the native tool made $frames frames"
  exit 1
fi
if ! diff native.txt windows.txt; then
  echo "FAIL: the Windows frames differ from the native ones"
  exit 1
fi
echo "the same $frames frames:"
cat native.txt
