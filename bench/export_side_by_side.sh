#!/usr/bin/env bash
# Two builds of pictavia-cli side by side in one run, alternating, over N
# pictures of 12 megapixels: the PDF and the web page, time and peak memory.
# With CAPTION set, every picture gets that caption ("%n" becomes its number);
# ROUNDS (2) sets how many times each build runs.
#   [CAPTION=TEXT] [ROUNDS=N] export_side_by_side.sh OLD_CLI NEW_CLI EXPORT_MEASURE WORK_FOLDER [COUNT]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
old=$(realpath "$1")
new=$(realpath "$2")
measure=$(realpath "$3")
work=$4
count=${5:-50}
mkdir -p "$work"
cd "$work"
source "$here/photos.sh"
make_show "$new" "$count" "${CAPTION:-}"
sync
echo "Export of $count pictures of 4000 x 3000, old and new build alternating"
for round in $(seq "${ROUNDS:-2}"); do
  for build in old new; do
    "$measure" "$build: PDF (round $round)" "'${!build}' export show.pdi $build.pdf"
    "$measure" "$build: web page (round $round)" "'${!build}' export show.pdi $build.html"
  done
done
cmp old.pdf new.pdf && cmp old.html new.html && echo "the outputs are the same bytes"
