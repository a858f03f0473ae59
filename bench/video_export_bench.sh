#!/usr/bin/env bash
# The PDF at most 1920 pixels and the MP4 video of the same COUNT (12) photos
# of 12 megapixels, side by side in one run, alternating: time, processor
# time, peak memory and the size of each file. ROUNDS (2) sets how many times
# each runs.
#   [ROUNDS=N] video_export_bench.sh CLI EXPORT_MEASURE WORK_FOLDER [COUNT]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cli=$(realpath "$1")
measure=$(realpath "$2")
work=$3
count=${4:-12}
mkdir -p "$work"
cd "$work"
source "$here/photos.sh"
make_show "$cli" "$count"
sync
echo "$count pictures of 4000 x 3000: PDF at most 1920 pixels and MP4 video alternating"
for round in $(seq "${ROUNDS:-2}"); do
  "$measure" "PDF --max-size 1920 (round $round)" "'$cli' export show.pdi show.pdf --max-size 1920 >/dev/null"
  "$measure" "MP4 video (round $round)" "'$cli' export show.pdi show.mp4"
done
echo "PDF: $(stat -c %s show.pdf) bytes"
echo "MP4: $(stat -c %s show.mp4) bytes, $(ffprobe -v error -show_entries format=duration -of csv=p=0 show.mp4) s"
