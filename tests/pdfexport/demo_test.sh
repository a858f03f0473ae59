#!/usr/bin/env bash
# The bundled demo: made through a link to demo/make-project.sh, from another
# folder, with a CDPATH that knows another "demo" folder, it finds all its
# pictures; its PDF asks for full screen, so that it plays when opened; and
# its captions can be read on their pictures: under each caption the picture
# contrasts (WCAG ratio) at least 3:1, the mark for large text, with the
# caption's fill or its outline, and with the fill itself under three
# captions of four.
#   demo_test.sh PICTAVIA_CLI WORK_FOLDER
set -euo pipefail
cli=$(realpath "$1")
demo=$(dirname "$(realpath "$0")")/../../demo
work=$(realpath -m "$2")
rm -rf "$work"
mkdir -p "$work/elsewhere/demo" "$work/run"
ln -s "$demo/make-project.sh" "$work/make-demo.sh"
cd "$work/run"
CDPATH="$work/elsewhere" bash ../make-demo.sh "$cli" demo.pdi >/dev/null
"$cli" info demo.pdi --json >info.json
"$cli" export demo.pdi demo.pdf --strict >/dev/null
status=0
if ! qpdf --show-object=1 demo.pdf | grep -q "/PageMode /FullScreen"; then
  echo "FAILED: the demo's PDF does not ask for full screen"
  status=1
fi
python3 - info.json <<'PY' || status=1
import json, subprocess, sys
info = json.load(open(sys.argv[1]))
s = info["settings"]
def luminance(rgb):
    def channel(v):
        v /= 255
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = rgb
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)
def colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))
def ratio(a, b):
    return (max(a, b) + 0.05) / (min(a, b) + 0.05)
fill, outline = luminance(colour(s["text-color"])), luminance(colour(s["border-color"]))
ok, fill_ok = True, 0
pictures = info["pictures"]
if len(pictures) != 8 or not all(p["present"] and p["readable"] for p in pictures):
    print("FAILED: not all eight pictures were found:", [p["path"] for p in pictures])
    sys.exit(1)
for p in pictures:
    w, h = p["width"], p["height"]
    # The caption's first line: from its place, right over nearly half the
    # picture, and from a font's height above its baseline to just below.
    x, y = w * s["text-x"] // 100, h * s["text-y"] // 100
    band = f"{w * 45 // 100}x{max(h * 5 // 100, 1)}+{x}+{max(y - h * 4 // 100, 0)}"
    mean = subprocess.run(["convert", p["path"] + "[0]", "-crop", band, "-colorspace", "sRGB",
                           "-format", "%[fx:mean.r*255] %[fx:mean.g*255] %[fx:mean.b*255]",
                           "info:"], capture_output=True, text=True, check=True).stdout.split()
    under = luminance([float(v) for v in mean])
    best = max(ratio(fill, under), ratio(outline, under))
    fill_ok += ratio(fill, under) >= 3
    print(f"{p['caption']}: fill {ratio(fill, under):.1f}:1, outline {ratio(outline, under):.1f}:1")
    if best < 3:
        print(f"FAILED: the caption \"{p['caption']}\" does not stand out on its picture")
        ok = False
if fill_ok * 4 < len(pictures) * 3:
    print(f"FAILED: the captions' fill contrasts with only {fill_ok} of {len(pictures)} pictures")
    ok = False
sys.exit(0 if ok else 1)
PY
exit $status
