#!/usr/bin/env bash
# The PDF's pages in Firefox's and Chromium's own PDF viewers (not headless, on
# a virtual screen). Both open on picture 1. In Chromium the page turner plays
# picture 1, 2 and 3 and ends on the background, skipping the background pages
# between them (none stays up longer than 0.5 s); after a click in the page
# while picture 2 shows the show goes on to its end. Firefox runs the file's scripts but lets them change the page
# only while the reader acts (its timers run without that), so there the file
# stays on picture 1; both report no script error.
#   pdf_browser_test.sh PICTAVIA_CLI WORK_FOLDER
set -euo pipefail
cli=$(realpath "$1")
tools=$(dirname "$(realpath "$0")")/../../tools
work=$(realpath -m "$2")
rm -rf "$work"
mkdir -p "$work"
cd "$work"

missing=()
for tool in firefox-esr chromium Xvfb python3 convert xdotool; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if ((${#missing[@]})); then
  echo "SKIPPED: ${missing[*]} not installed (tools/install-deps.sh installs them)"
  exit 77
fi

for c in red blue yellow; do convert -size 400x300 "xc:$c" "PNG24:$c.png"; done
"$cli" new show.pdi red.png blue.png yellow.png >/dev/null
"$cli" set show.pdi --background 00FF00 --fade 200 --stop 1500 --bleeding >/dev/null
"$cli" export show.pdi show.pdf >/dev/null

display=:$((40 + RANDOM % 40))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
browser=
cleanup() {
  [ -n "$browser" ] && kill "$browser" 2>/dev/null
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
sleep 1
export DISPLAY=$display

# The screen's centre sampled for at most the given seconds (a browser may take
# long to start on a busy machine), until the show has ended on the background:
# one colour name a line (green, red, blue, yellow or other) with its time,
# where it changes. With "click", the page is clicked 0.8 s after picture 2
# (blue) first shows, and "click" is written with its time.
watch_colours() {  # seconds [click]
  python3 "$tools/screen-samples.py" 512 500 "$1" | python3 -c '
import subprocess, sys
click = len(sys.argv) > 1
names = {(0, 255, 0): "green", (255, 0, 0): "red", (0, 0, 255): "blue", (255, 255, 0): "yellow"}
last, blue_at = None, None
for line in sys.stdin:
    t, *rgb = line.split()
    t, rgb = float(t), [int(v) for v in rgb]
    name = next((n for c, n in names.items() if all(abs(a - b) < 40 for a, b in zip(rgb, c))),
                "other")
    if name == "blue" and blue_at is None:
        blue_at = t
    if click and blue_at is not None and t - blue_at >= 0.8:
        subprocess.run(["xdotool", "mousemove", "512", "400", "click", "1"])
        print(f"{t:.2f} click", flush=True)
        click = False
    if name != last:
        print(f"{t:.2f} {name}", flush=True)
        if last == "yellow" and name == "green":
            break
        last = name
' ${2:+click}
}

# Picture 1 stays the turner's first wait (its /Dur 1.7 s, its fade and a
# margin: 2.15 s), pictures 2 and 3 their time in the animation (1.9 s; picture
# 2, when clicked, up to the reader's pause longer); no background page between
# them shows longer than 0.5 s; the show ends on the background.
check_timeline() {  # name timeline-file clicked(0|1)
  python3 - "$@" <<'PY'
import sys
name, path, clicked = sys.argv[1], sys.argv[2], sys.argv[3] == "1"
lines = [line.split() for line in open(path)]
seen = [(float(t), c) for t, c in lines if c != "click"]
print(f"{name}: " + " ".join(" ".join(line) for line in lines))
spans = []  # colour, start, end; "other" frames (a page scrolling in) are left out
for i, (t, c) in enumerate(seen):
    end = seen[i + 1][0] if i + 1 < len(seen) else t
    if c != "other":
        if spans and spans[-1][0] == c:
            spans[-1][2] = end
        else:
            spans.append([c, t, end])
order = [c for c, _, _ in spans]
ok = True
def fail(why):
    global ok
    print(f"{name}: FAILED, {why}")
    ok = False
if "red" not in order or order[order.index("red"):] != ["red", "blue", "yellow", "green"]:
    fail("expected red, blue, yellow and the green background in turn, with no blank page between")
else:
    times = {c: e - s for c, s, e in spans[order.index("red"):]}
    for c, s, e in spans:
        if c == "green" and s < spans[-1][1] and e - s > 0.5:
            fail(f"the background held {e - s:.2f} s at {s:.2f}")
    # Chromium lets the script see a click only when the page number it reads
    # falls to page 1; otherwise the show plays on as unclicked.
    want_blue = (1.6, 4.5) if clicked else (1.6, 2.6)
    if not want_blue[0] <= times["blue"] <= want_blue[1]:
        fail(f"picture 2 shown {times['blue']:.2f} s, not {want_blue[0]}-{want_blue[1]}")
    if not 1.6 <= times["yellow"] <= 2.6:
        fail(f"picture 3 shown {times['yellow']:.2f} s, not 1.9")
sys.exit(0 if ok else 1)
PY
}

status=0
profile="$work/firefox-profile"
mkdir -p "$profile"
cat >"$profile/user.js" <<'JS'
user_pref("devtools.console.stdout.content", true);
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("browser.aboutwelcome.enabled", false);
user_pref("pdfjs.enableScripting", true);
user_pref("network.proxy.type", 1);
user_pref("network.proxy.http", "127.0.0.1");
user_pref("network.proxy.http_port", 9);
user_pref("network.proxy.ssl", "127.0.0.1");
user_pref("network.proxy.ssl_port", 9);
JS
firefox-esr --no-remote --profile "$profile" --width 1024 --height 768 "file://$work/show.pdf" \
  >firefox.log 2>&1 &
browser=$!
watch_colours 45 >firefox.txt
kill "$browser" 2>/dev/null || true
wait "$browser" 2>/dev/null || true
browser=
echo "firefox: $(tr '\n' ' ' <firefox.txt)"
if ! grep -q " red$" firefox.txt || grep -q " blue$" firefox.txt; then
  echo "firefox: FAILED, the file did not open and stay on picture 1"
  status=1
fi
if ! grep -q "PDF.js" firefox.log; then
  echo "firefox: FAILED, the PDF was not opened by the browser's viewer"
  status=1
fi
if grep -iE "Error when executing|ReferenceError|TypeError|SyntaxError" firefox.log; then
  echo "firefox: FAILED, a script error in the console"
  status=1
fi

for run in plain clicked; do
  chromium --no-sandbox --no-first-run --disable-gpu --disable-sync --disable-background-networking \
    --disable-component-update --host-resolver-rules='MAP * ~NOTFOUND' \
    --user-data-dir="$work/chromium-$run" --window-size=1024,768 --window-position=0,0 \
    --enable-logging=stderr --v=0 "file://$work/show.pdf" >"chromium-$run.log" 2>&1 &
  browser=$!
  watch_colours 60 "$([ $run = clicked ] && echo click)" >"chromium-$run.txt"
  kill "$browser" 2>/dev/null || true
  wait "$browser" 2>/dev/null || true
  browser=
  check_timeline "chromium $run" "chromium-$run.txt" "$([ $run = clicked ] && echo 1 || echo 0)" ||
    status=1
  if grep -iE "Uncaught|ReferenceError|TypeError|SyntaxError" "chromium-$run.log"; then
    echo "chromium $run: FAILED, a script error in the console"
    status=1
  fi
done
exit $status
