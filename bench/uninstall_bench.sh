#!/usr/bin/env bash
# Side by side: two uninstall.exe builds remove the same installed release package, in
# alternating rounds; prints each run's wall time and the median per build.
#   uninstall_bench.sh <bin folder with setupkit_autopilot.exe> <release .zip> <uninstall.exe A> <uninstall.exe B> [rounds]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${PICTAVIA_WINE_SESSION:-}" ]; then
  exec "$here/../tools/with-wine.sh" "$0" "$@"
fi
bin=$(cd "$1" && pwd) zip=$(realpath "$2") a=$(realpath "$3") b=$(realpath "$4") rounds=${5:-5}
work=$(mktemp -d "${TMPDIR:-/tmp}/uninstall-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
winpath() { local p=${1//\//\\}; echo "Z:$p"; }

unzip -q "$zip" -d "$work/pkg"
src=$(ls -d "$work"/pkg/Pictavia-*)
wine reg add 'HKCU\Software\Wine\AppDefaults\setupkit.exe\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
inst="$work/inst/Pictavia"
wine "$bin/setupkit_autopilot.exe" "$(winpath "$src/setupkit.exe")" "dest=$(winpath "$inst")" \
  "click=Next >" >/dev/null
programs=$(wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' \
  /v Programs 2>/dev/null | tr -d '\r' | sed -n 's/^ *Programs *REG_SZ *//p')
menu="$WINEPREFIX/drive_c/${programs:3}"
menu=${menu//\\//}/Pictavia
cp -a "$inst" "$work/inst.saved"
cp -a "$menu" "$work/menu.saved"

run() {  # build -> seconds of one uninstall of the fresh installation
  rm -rf "$inst" "$menu"
  cp -a "$work/inst.saved" "$inst"
  cp -a "$work/menu.saved" "$menu"
  cp "$1" "$inst/uninstall.exe"
  local start end
  start=$(date +%s.%N)
  wine "$bin/setupkit_autopilot.exe" "$(winpath "$inst/uninstall.exe")" answer=Yes >/dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}
median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
: >"$work/a" && : >"$work/b"
for round in $(seq "$rounds"); do
  ta=$(run "$a") tb=$(run "$b")
  echo "round $round: A $ta s, B $tb s"
  echo "$ta" >>"$work/a" && echo "$tb" >>"$work/b"
done
echo "median A ($3): $(median <"$work/a") s"
echo "median B ($4): $(median <"$work/b") s"
