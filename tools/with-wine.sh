#!/usr/bin/env bash
# Runs a command with a private Wine prefix and X displays made for this run,
# and stops what it started afterwards. Never touches ~/.wine.
#   DISPLAY                 an Xvfb screen of 1024x768 at 24 bits
#   PICTAVIA_DISPLAY8       an Xvfb screen at 8 bits (palette display)
#   WINEPREFIX              a fresh, booted prefix
set -euo pipefail

if [ -n "${PICTAVIA_WINE_SESSION:-}" ]; then
  exec "$@"  # already inside a session
fi

run_dir=$(mktemp -d "${TMPDIR:-/tmp}/pictavia-wine.XXXXXX")
export WINEPREFIX="$run_dir/prefix"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
export PICTAVIA_WINE_SESSION=1
pids=()

free_display() {
  local n=$1
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  echo "$n"
}

start_xvfb() {
  local n=$1 depth=$2
  Xvfb ":$n" -screen 0 "1024x768x$depth" -nolisten tcp >"$run_dir/xvfb$n.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$n" ] && return 0
    sleep 0.1
  done
  echo "with-wine: Xvfb :$n did not start" >&2
  return 1
}

cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  for p in "${pids[@]}"; do kill "$p" >/dev/null 2>&1 || true; done
  wait >/dev/null 2>&1 || true
  rm -rf "$run_dir"
}
trap cleanup EXIT

d24=$(free_display 90)
start_xvfb "$d24" 24
d8=$(free_display $((d24 + 1)))
start_xvfb "$d8" 8
export DISPLAY=":$d24"
export PICTAVIA_DISPLAY8=":$d8"

wine wineboot -i >"$run_dir/wineboot.log" 2>&1
wineserver -w
# One server for the whole run: by default it quits a few seconds after its
# last client, and a program started in that moment (tests run side by side,
# with pauses between their Wine programs) loses its connection ("recvmsg:
# Connection reset by peer"). Its services start here, with the log as their
# output: started by a test's first program they would stay for the run and
# hold that test's output open, so the test would never end. cleanup stops both.
wineserver -p >>"$run_dir/wineboot.log" 2>&1
wine cmd /c exit >>"$run_dir/wineboot.log" 2>&1
"$@"
