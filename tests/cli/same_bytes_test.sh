#!/usr/bin/env bash
# The same project exported by the native pictavia-cli and by pictavia-cli.exe
# under Wine gives the same bytes: both builds decode and encode with the same
# code and the same Debian codec libraries. One picture of each of the twelve
# file types, plus one stored turned (EXIF orientation).
#   same_bytes_test.sh EMULATOR CLI_EXE NATIVE_CLI FIXTURES WORK
# Exits 77 (skipped) when no native build of the tool is there to compare with.
set -euo pipefail
emulator=$1 exe=$2 native=$3 fixtures=$4 work=$5
if [ ! -x "$native" ]; then
  echo "no native pictavia-cli at $native (build the native-release preset first)"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"
pictures=()
for f in bmp_24.bmp packed.dib gif_8.gif iff_8.iff jpeg_progressive.jif jpeg_baseline.jpg \
         iff_4.lbm pcx_24.pcx bmp_rle8.rle tga_rgb.tga tiff_jpeg.tif png_alpha.png orient_6.jpg; do
  cp "$fixtures/$f" "$work/"
  pictures+=("$work/$f")
done

"$native" new "$work/native.pdi" "${pictures[@]}" >/dev/null
"$native" caption "$work/native.pdi" 1 "Twelve kinds of picture" >/dev/null
"$native" export "$work/native.pdi" "$work/native.pdf"
"$emulator" "$exe" new "$work/windows.pdi" "${pictures[@]}" >/dev/null
"$emulator" "$exe" caption "$work/windows.pdi" 1 "Twelve kinds of picture" >/dev/null
"$emulator" "$exe" export "$work/windows.pdi" "$work/windows.pdf"

images=$(qpdf --show-xref "$work/native.pdf" >/dev/null && pdfimages -list "$work/native.pdf" | grep -c ' jpeg ')
if [ "$images" -lt ${#pictures[@]} ]; then
  echo "FAIL: the native export holds $images JPEG images, not ${#pictures[@]}"
  exit 1
fi
if ! cmp "$work/native.pdf" "$work/windows.pdf"; then
  echo "FAIL: the Windows export differs from the native one"
  exit 1
fi
echo "same bytes: $(stat -c %s "$work/native.pdf") bytes, $images pictures"
