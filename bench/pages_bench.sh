#!/usr/bin/env bash
# What the playable pages, the web page and --max-size cost, side by side in
# one run over the same N pictures of 12 megapixels:
#   pages_bench.sh PICTAVIA_CLI EXPORT_MEASURE WORK_FOLDER [COUNT]
set -euo pipefail
source "$(dirname "$(realpath "$0")")/photos.sh"
cli=$(realpath "$1")
measure=$(realpath "$2")
count=${4:-${PAGES_BENCH_COUNT:-50}}
mkdir -p "$3"
cd "$3"
make_photos "$count"
"$cli" new show.pdi pics/*.jpg >/dev/null
"$cli" new twenty.pdi $(ls pics/*.jpg | head -20) >/dev/null
sync

echo "Export of $count pictures of 4000 x 3000"
# Alternating rounds, so a busy machine shows as spread rather than bias.
for round in 1 2; do
  "$measure" "PDF with pages (round $round)" "'$cli' export show.pdi pages.pdf"
  "$measure" "PDF without pages (round $round)" "'$cli' export show.pdi alone.pdf --no-pages"
  "$measure" "web page (round $round)" "'$cli' export show.pdi show.html"
done
pages=$(stat -c %s pages.pdf)
alone=$(stat -c %s alone.pdf)
echo "pages add $((pages - alone)) bytes in all, $(((pages - alone) / count)) bytes per picture"
ls -l pages.pdf alone.pdf show.html | awk '{print "  " $5 " bytes  " $9}'

echo "File sizes of 20 of these pictures"
"$measure" "20 pictures, full size" "'$cli' export twenty.pdi full.pdf"
"$measure" "20 pictures, --max-size 1920" "'$cli' export twenty.pdi mail.pdf --max-size 1920"
"$measure" "20 pictures, web page, --max-size 1920" "'$cli' export twenty.pdi mail.html --max-size 1920"
ls -l full.pdf mail.pdf mail.html | awk '{printf "  %d bytes (%.1f MB)  %s\n", $5, $5 / 1e6, $9}'
