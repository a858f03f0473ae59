#!/usr/bin/env bash
# Captions in many scripts drawn by the native build and by the Windows build
# under Wine, numbers in right-to-left lines and an emoji among them: the same
# bytes (the same HarfBuzz and FriBidi, the same font files).
#   caption_pages_same_bytes.sh EMULATOR TOOL_EXE NATIVE_TOOL PICTURE WORK
# Exits 77 (skipped) when no native build of the tool is there to compare with.
set -euo pipefail
emulator=$1 exe=$2 native=$3 picture=$4 work=$5
if [ ! -x "$native" ]; then
  echo "no native caption_pages at $native (build the native-release preset first)"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"
cp "$picture" "$work/picture.jpg"
read -r width height < <(identify -format '%w %h\n' "$work/picture.jpg")
"$native" "$work/picture.jpg" "$width" "$height" "$work/native.pdf"
"$emulator" "$exe" "$work/picture.jpg" "$width" "$height" "$work/windows.pdf"
fonts=$(pdffonts "$work/native.pdf" | grep -c 'CID TrueType' || true)
if [ "$fonts" -ne 4 ]; then
  echo "FAIL: the native file embeds $fonts subsets, not 4"
  exit 1
fi
if ! cmp "$work/native.pdf" "$work/windows.pdf"; then
  echo "FAIL: the Windows file differs from the native one"
  exit 1
fi
echo "same bytes: $(stat -c %s "$work/native.pdf") bytes, $fonts embedded subsets"
