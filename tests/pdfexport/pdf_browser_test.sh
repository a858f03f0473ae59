#!/usr/bin/env bash
# The PDF's pages in Firefox's and Chromium's own PDF viewers (not headless, on
# a virtual screen). In Chromium the page turner steps from the background to
# picture 1, to the background, to picture 2 and to the end at the pages'
# times. Firefox runs the file's scripts but lets them change the page only
# while the reader acts (its timers run without that), so there the file opens
# on the background and stays; both report no script error.
#   pdf_browser_test.sh PICTAVIA_CLI WORK_FOLDER
set -euo pipefail
cli=$(realpath "$1")
tools=$(dirname "$(realpath "$0")")/../../tools
work=$(realpath -m "$2")
rm -rf "$work"
mkdir -p "$work"
cd "$work"

missing=()
for tool in firefox-esr chromium Xvfb python3 convert; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if ((${#missing[@]})); then
  echo "SKIPPED: ${missing[*]} not installed (tools/install-deps.sh installs them)"
  exit 77
fi

convert -size 400x300 xc:red PNG24:red.png
convert -size 400x300 xc:blue PNG24:blue.png
"$cli" new show.pdi red.png blue.png >/dev/null
"$cli" set show.pdi --background 00FF00 --fade 200 --stop 1000 --bleeding >/dev/null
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
# one colour name a line (green, red, blue or other) with its time, where it changes.
watch_colours() {
  python3 "$tools/screen-samples.py" 512 500 "$1" | python3 -c '
import sys
names = {(0, 255, 0): "green", (255, 0, 0): "red", (0, 0, 255): "blue"}
last = None
for line in sys.stdin:
    t, *rgb = line.split()
    rgb = [int(v) for v in rgb]
    name = next((n for c, n in names.items() if all(abs(a - b) < 40 for a, b in zip(rgb, c))),
                "other")
    if name != last:
        print(f"{float(t):.2f} {name}", flush=True)
        if last == "blue" and name == "green":
            break
        last = name
'
}

# Each picture's page stays its /Dur plus the fade and a margin:
# red 1.1 + 0.45 s, the background between 0.7 + 0.45 s.
check_timeline() {  # name timeline-file
  python3 - "$@" <<'PY'
import sys
name, path = sys.argv[1], sys.argv[2]
seen = [(float(t), c) for t, c in (line.split() for line in open(path))]
order = [c for _, c in seen if c != "other"]
# collapse repeats left by "other" frames between two of the same colour
order = [c for i, c in enumerate(order) if i == 0 or order[i - 1] != c]
print(f"{name}: " + " ".join(f"{t:.2f} {c}" for t, c in seen))
# the background, picture 1, the background, picture 2 and the background it ends on
want = ["green", "red", "green", "blue", "green"]
ok = True
if order[-5:] != want:
    print(f"{name}: FAILED, expected " + " ".join(want) + " in turn")
    ok = False
else:
    red = next(t for t, c in seen if c == "red")
    blue = next(t for t, c in seen if c == "blue")
    end = seen[-1][0]
    # picture 1 1.55 s, the background 1.15 s, picture 2 1.55 s
    if not 2.2 <= blue - red <= 3.4 or not 1.1 <= end - blue <= 2.2:
        print(f"{name}: FAILED, picture 2 after {blue - red:.2f} s (not 2.7), "
              f"shown {end - blue:.2f} s (not 1.55)")
        ok = False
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
if ! grep -q " green$" firefox.txt; then
  echo "firefox: FAILED, the file did not open on the background"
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

chromium --no-sandbox --no-first-run --disable-gpu --disable-sync --disable-background-networking \
  --disable-component-update --host-resolver-rules='MAP * ~NOTFOUND' \
  --user-data-dir="$work/chromium-profile" --window-size=1024,768 --window-position=0,0 \
  --enable-logging=stderr --v=0 "file://$work/show.pdf" >chromium.log 2>&1 &
browser=$!
watch_colours 60 >chromium.txt
kill "$browser" 2>/dev/null || true
wait "$browser" 2>/dev/null || true
browser=
check_timeline chromium chromium.txt || status=1
if grep -iE "Uncaught|ReferenceError|TypeError|SyntaxError" chromium.log; then
  echo "chromium: FAILED, a script error in the console"
  status=1
fi
exit $status
