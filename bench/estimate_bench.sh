#!/usr/bin/env bash
# The size estimate for COUNT (default 1000) camera JPEGs with an Exif block,
# each its own file, headers only (budget: under 200 ms). The files were just
# written, so every run reads them from the page cache.
# Usage: estimate_bench.sh ESTIMATE_BENCH WORK [COUNT [WINDOWS_ESTIMATE_BENCH_EXE]]
# With the Windows program (run inside tools/with-wine.sh), the Windows build
# under Wine and the native one read the same files, alternating rounds.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bench=$(realpath "$1")
work=$2
count=${3:-1000}
exe=${4:+$(realpath "$4")}
mkdir -p "$work" && cd "$work"
source "$here/estimate_pictures.sh"
make_camera_jpegs "$count"
if [ -z "$exe" ]; then
  "$bench" pics/*.jpg
  exit 0
fi
# The Wine server and its services stay up between runs, as Windows' do, so
# that each run measures the reading and not Wine's start.
wineserver -p
wine "$exe" pics/p*1.jpg >/dev/null 2>&1 || true
for round in 1 2 3; do
  echo "native (round $round): $("$bench" pics/*.jpg | tail -1)"
  echo "Windows build under Wine (round $round): $(wine "$exe" pics/*.jpg | tr -d '\r' | tail -1)"
done
