#!/usr/bin/env bash
# Takes pictures of the editor's four pages with a project of 20 pictures made
# by ImageMagick, inside a Wine desktop on Xvfb, with the display at 96 and at
# 144 DPI, and writes them as PNG files (page-N.png, page-N-144dpi.png).
#   tests/editor/screenshots.sh BUILD_DIR OUTPUT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
IM=/usr/bin/convert
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

colors=(crimson orange gold forestgreen teal royalblue purple orchid sienna gray
        navy olive darkcyan maroon hotpink goldenrod khaki salmon plum tan)
python3 - "$work" "${colors[@]}" <<'PY'
import struct, sys
work, colors = sys.argv[1], sys.argv[2:]
entries = []
for i, color in enumerate(colors, 1):
    name = "holiday_%02d_%s.jpg" % (i, color) if i % 2 else "trip_%02d_%s.jpg" % (i, color)
    caption = ("Holiday day %d\r\nBy the sea" % i) if i % 3 else ""
    entries.append((work + "/" + name, caption))
open(work + "/list.txt", "w").write("\n".join(p for p, _ in entries))
data = struct.pack("<ii", 52653, len(entries))
for path, caption in entries:
    p = ("Z:" + path.replace("/", "\\")).encode("cp1252")
    c = caption.encode("cp1252")
    data += struct.pack("<i", len(p)) + p + struct.pack("<i", len(c)) + c
data += bytes([1]) + struct.pack("<iiIIIiii", 1000, 3000, 0xFFFFFF, 0, 0x00FFFF, 2, 95, 40) + bytes([1, 0])
open(work + "/show.pdi", "wb").write(data)
PY
i=0
while read -r path; do
  c=${colors[$i]}
  w=$((240 + (i * 47) % 200)); h=$((180 + (i * 31) % 160))
  $IM -size "${w}x${h}" gradient:"white-$c" -fill "$c" -draw "circle $((w / 2)),$((h / 2)) $((w / 2 + h / 4)),$((h / 2))" \
      -fill white -draw "rectangle 8,8 $((w / 3)),$((h / 5))" "$path"
  i=$((i + 1))
done <"$work/list.txt"

run() {
  cd "$work"
  # Wine's own fonts (MS Sans Serif, Tahoma, Marlett for the caption buttons),
  # where this Wine build looks for them.
  cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  local dpi desktop
  for dpi in 96 144; do
    desktop=$([ "$dpi" = 96 ] && echo 800x600 || echo 1024x768)
    mkdir -p "$work/$dpi"
    "$here/run_at_dpi.sh" "$dpi" explorer /desktop="shots$dpi,$desktop" \
        "$build/bin/editor_screenshot_tour.exe" 'Z:'"${work//\//\\}"'\show.pdi' \
        'Z:'"${work//\//\\}"'\'"$dpi" >/dev/null 2>&1 || true
  done
}
export -f run
export build work here
"$here/../../tools/with-wine.sh" bash -c run
for n in 1 2 3 4; do
  $IM "$work/96/page-$n.bmp" "$out/page-$n.png"
  $IM "$work/144/page-$n.bmp" "$out/page-$n-144dpi.png"
done
echo "written: $out/page-1.png ... page-4.png, page-1-144dpi.png ... page-4-144dpi.png"
