#!/usr/bin/env bash
# The Windows export under Wine against the native export of the same project,
# side by side: COUNT pictures of 12 megapixels, two alternating rounds.
#   windows_export_bench.sh NATIVE_CLI WINDOWS_CLI_EXE EXPORT_MEASURE WORK_FOLDER [COUNT]
# Run it inside tools/with-wine.sh (one Wine prefix for all runs). The Wine
# figures include Wine's start (about a second; shown by a --help run).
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
"$measure" "Wine start only: pictavia-cli.exe --help" "wine '$exe' --help >/dev/null"
for round in 1 2; do
  "$measure" "native pictavia-cli export (round $round)" "'$native' export show.pdi native.pdf"
  "$measure" "pictavia-cli.exe export under Wine (round $round)" "wine '$exe' export show.pdi windows.pdf"
done
cmp native.pdf windows.pdf && echo "the two exports are the same bytes"
