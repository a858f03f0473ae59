#!/usr/bin/env bash
# How soon F5 shows picture 1, side by side for two Windows builds of the
# editor under Wine: each opens a project of COUNT 12-megapixel photos (4000 x
# 3000 JPEG, shown on a magenta background with fades of 0.2 s), is left to
# make its thumbnails, and gets F5. A point near the screen's bottom right
# corner, outside the editor's window, is sampled (tools/screen-samples.py)
# from the key on: black root window, then Play's magenta background, then
# the photo's gold. Reported per run, counted from F5: when Play's window
# first shows and when picture 1 does (the first frame well into its fade).
#   tests/editor/run_play_start_bench.sh OLD_BUILD_DIR NEW_BUILD_DIR [COUNT] [ROUNDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tools=$here/../../tools
old=$(cd "$1" && pwd)
new=$(cd "$2" && pwd)
count=${3:-20}
rounds=${4:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
source "$here/../../bench/photos.sh"
make_photos "$count"
export old new count rounds work tools

# shellcheck disable=SC2016
"$tools/with-wine.sh" bash -c '
set -euo pipefail
win() { echo "Z:${1//\//\\}"; }
photos=()
for f in "$work"/pics/p*.jpg; do photos+=("$(win "$f")"); done
wine "$new/bin/pictavia-cli.exe" new "$(win "$work/show.pdi")" "${photos[@]}" >/dev/null
wine "$new/bin/pictavia-cli.exe" set "$(win "$work/show.pdi")" --background FF00FF --fade 200 >/dev/null

# One run: prints "window_at picture_at colour" in seconds after F5 (-1: never
# seen), and the colour sampled 1 s after picture 1 first showed.
play_once() {  # build
  wine "$1/bin/pictavia.exe" "$(win "$work/show.pdi")" >/dev/null 2>&1 &
  local editor=$!
  local window
  window=$(xdotool search --sync --name "show")
  sleep 15  # the thumbnails made, the editor at rest
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  python3 "$tools/screen-samples.py" 1000 740 8 | python3 -c "
import subprocess, sys
pressed = window = shown = None
colour = \"-\"
for line in sys.stdin:
    t, r, g, b = (float(v) for v in line.split())
    if pressed is None and t >= 0.5:
        subprocess.run([\"xdotool\", \"key\", \"F5\"])
        pressed = t
        continue
    if pressed is None:
        continue
    if window is None and max(r, g, b) > 8:
        window = t  # anything but the black root window: Play has a window up
    if shown is None and r > b + 60:
        shown = t  # the photo is gold there (r - b about 150), magenta and grey are not
    if shown is not None and t - shown >= 1:
        colour = f\"{r:.0f},{g:.0f},{b:.0f}\"  # picture 1 itself, its fade over
        break
print(f\"{(window - pressed) if window is not None else -1:.2f} \"
      f\"{(shown - pressed) if shown is not None else -1:.2f} {colour}\")
"
  xdotool key Escape 2>/dev/null || true
  kill "$editor" 2>/dev/null || true
  wait "$editor" 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}

for round in $(seq "$rounds"); do
  for build in old new; do
    read -r window shown colour < <(play_once "${!build}")
    printf "%-4s round %s: %s photos of 12 MP, F5 -> window %5.2f s, picture 1 %5.2f s (then %s)\n" \
      "$build" "$round" "$count" "$window" "$shown" "$colour"
  done
done
'
