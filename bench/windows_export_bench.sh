#!/usr/bin/env bash
# The Windows export under Wine against the native export of the same project,
# side by side: COUNT pictures of 12 megapixels, alternating rounds.
#   windows_export_bench.sh NATIVE_CLI WINDOWS_CLI_EXE EXPORT_MEASURE WORK_FOLDER [COUNT]
# Run it inside tools/with-wine.sh (one Wine prefix for all runs).
#
# Two settings of Wine are measured. On Windows the system's services run all
# the time; Wine starts its own (services.exe, plugplay.exe, winedevice.exe...)
# with the first program and stops them about a second after the last one
# ends, so a program started after a pause pays for that start again (about
# half a second). "Services up" keeps the Wine server and its services running
# (wineserver -p), as on Windows: that is the comparison with the native build.
# "Cold" lets them stop before each run, to show what Wine's start adds.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
native=$(realpath "$1")
exe=$(realpath "$2")
measure=$(realpath "$3")
work=$4
count=${5:-10}
mkdir -p "$work"
cd "$work"

source "$here/photos.sh"
make_photos "$count"
pics=(pics/p*.jpg)
"$native" new show.pdi "${pics[@]}" >/dev/null
wine "$exe" --help >/dev/null 2>&1 || true  # Wine's first start sets up its prefix

echo "Export of $count pictures of 4000 x 3000: native and Windows (Wine) builds"
wineserver -k >/dev/null 2>&1 || true
wineserver -w
wineserver -p  # services up: the server stays, and with it Wine's services
wine "$exe" --help >/dev/null 2>&1 || true
"$measure" "Wine, services up: pictavia-cli.exe --help" "wine '$exe' --help >/dev/null"
for round in 1 2 3; do
  "$measure" "native pictavia-cli export (round $round)" "'$native' export show.pdi native.pdf"
  "$measure" "Wine, services up: pictavia-cli.exe export (round $round)" \
    "wine '$exe' export show.pdi windows.pdf"
done
wineserver -k >/dev/null 2>&1 || true
wineserver -w
for round in 1 2; do
  "$measure" "Wine, cold: pictavia-cli.exe export (round $round)" \
    "wineserver -k >/dev/null 2>&1; wineserver -w; wine '$exe' export show.pdi windows.pdf"
done
cmp native.pdf windows.pdf && echo "the two exports are the same bytes"
