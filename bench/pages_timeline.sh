#!/usr/bin/env bash
# How PDF viewers that honour /Dur play the pages of a "Bleeding" show and a
# "Cross fadeing" show, measured on a virtual screen: the colour at the centre
# of the screen is sampled as the show plays, and each picture's time on
# screen (from the first frame its fade in shows to the last frame of its fade
# out) is set beside the animation's schedule (fade + stop + fade).
#   pages_timeline.sh PICTAVIA_CLI WORK_FOLDER [VIEWER...]
# Viewers: evince atril okular mupdf (those not installed are named and skipped).
set -euo pipefail
cli=$(realpath "$1")
tools=$(dirname "$(realpath "$0")")/../tools
work=$(realpath -m "$2")
shift 2
viewers=("$@")
((${#viewers[@]})) || viewers=(evince atril okular mupdf)

# The viewers are measured here only (neither the build nor the tests need
# them), so the bench installs the missing ones itself when it runs as root;
# otherwise they are named and skipped below.
install_viewers() {
  local missing=() v
  for v in "$@" xdotool; do
    dpkg-query -W -f='${Status}' "$v" 2>/dev/null | grep -q 'install ok installed' || missing+=("$v")
  done
  if ((${#missing[@]} == 0)) || [ "$(id -u)" -ne 0 ]; then
    return 0
  fi
  echo "installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null 2>&1 ||
    { apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; } ||
    echo "could not install ${missing[*]}" >&2
}
install_viewers "${viewers[@]}"

mkdir -p "$work"
cd "$work"

# Three pictures in colours that are told apart at any stage of a fade over
# black, and of a fade between two of them.
for c in red lime blue; do convert -size 400x300 "xc:$c" "PNG24:$c.png"; done
fade=1000 stop=3000
"$cli" new bleeding.pdi red.png lime.png blue.png >/dev/null
"$cli" set bleeding.pdi --background 000000 --fade "$fade" --stop "$stop" --bleeding \
  --full-screen >/dev/null
"$cli" new cross.pdi red.png lime.png blue.png >/dev/null
"$cli" set cross.pdi --background 000000 --fade "$fade" --stop "$stop" --cross-fade \
  --full-screen >/dev/null
"$cli" export bleeding.pdi bleeding.pdf >/dev/null
"$cli" export cross.pdi cross.pdf >/dev/null

display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
export DISPLAY=$display

# The viewers' settings of this run only: no page counter in okular.
export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME"
cat >"$XDG_CONFIG_HOME/okularpartrc" <<'EOF'
[Dlg Presentation]
SlidesShowProgress=false
EOF

# atril (and okular) only start with a session bus; each run gets its own.
# The viewer leads a process group of its own, which is ended as a whole.
start_viewer() {  # viewer pdf
  case $1 in
    evince) exec setsid evince --presentation "$2" ;;
    atril) exec setsid dbus-run-session -- atril --presentation "$2" ;;
    okular) exec setsid dbus-run-session -- okular --presentation "$2" ;;
    mupdf) exec setsid mupdf "$2" ;;
  esac
}

# Samples the screen for the given seconds; prints "seconds r g b" lines. The
# pictures fill the screen; the point lies off the centre, where okular shows
# its notice on how to leave the presentation over the first pictures, and
# off the corners, where it draws its controls.
sample() {
  python3 "$tools/screen-samples.py" 200 600 "$1"
}

# Each picture's time on screen from the samples, against the schedule.
report() {  # viewer mode samples-file
  python3 - "$@" "$fade" "$stop" <<'PY'
import sys
viewer, mode, path, fade, stop = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
# A sample is a blend of at most two pictures' colours over black: red, green
# and blue each have a share, one channel each. Samples before the show's
# black background or its first picture (shown at once) first appears (the
# viewer starting) and grey ones are not.
seen, started = {}, False
for line in open(path):
    t, r, g, b = (float(v) for v in line.split())
    shares = {"red": r / 255, "green": g / 255, "blue": b / 255}
    started = (started or max(shares.values()) < 0.05 or
               (shares["red"] > 0.9 and max(shares["green"], shares["blue"]) < 0.1))
    if not started or min(shares.values()) > 0.08:
        continue
    for name, share in shares.items():
        if share > 0.08:
            first, last = seen.get(name, (t, t))
            seen[name] = (min(first, t), t)
colours = ["red", "green", "blue"]
target = (2 * fade + stop) / 1000
print(f"{viewer:7} {mode:9}", end="")
for name in colours:
    if name in seen:
        on = seen[name][1] - seen[name][0]
        print(f"  {name} {seen[name][0]:5.1f}-{seen[name][1]:5.1f} s: {on:4.1f} s ({(on - target) / target * 100:+4.0f} %)", end="")
    else:
        print(f"  {name} never shown", end="")
print(f"   [schedule {target:.1f} s each]")
PY
}

for viewer in "${viewers[@]}"; do
  if ! command -v "$viewer" >/dev/null; then
    echo "$viewer: not installed, skipped"
    continue
  fi
  for mode in bleeding cross; do
    start_viewer "$viewer" "$mode.pdf" >/dev/null 2>&1 &
    pid=$!
    sleep 0.3
    if [ "$viewer" = mupdf ]; then
      xdotool search --sync --onlyvisible --class mupdf windowfocus --sync key p >/dev/null 2>&1 || true
    fi
    sample 26 >"$viewer-$mode.txt"
    kill -- -"$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    report "$viewer" "$mode" "$viewer-$mode.txt"
  done
done
