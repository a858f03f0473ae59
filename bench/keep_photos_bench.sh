#!/usr/bin/env bash
# Photos kept as they are, side by side in one run over COUNT (10) photos of
# 12 megapixels: the full-size floor (each photo through djpeg | cjpeg -quality
# 90, one thread), OLD_CLI's export at full size, NEW_CLI's with --keep-photos,
# and img2pdf on the same photos. Time and peak memory of each, ROUNDS (2) times.
#   [ROUNDS=N] keep_photos_bench.sh OLD_CLI NEW_CLI EXPORT_MEASURE WORK_FOLDER [COUNT]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
old=$(realpath "$1")
new=$(realpath "$2")
measure=$(realpath "$3")
work=$4
count=${5:-10}
mkdir -p "$work"
cd "$work"
source "$here/photos.sh"
make_show "$new" "$count"
sync
floor='for p in pics/*.jpg; do djpeg "$p" | cjpeg -quality 90 >floor.jpg; done'
echo "$count photos of 4000 x 3000, $(stat -c %s pics/p01.jpg) bytes each"
for round in $(seq "${ROUNDS:-2}"); do
  "$measure" "floor: djpeg | cjpeg -quality 90 (round $round)" "$floor"
  "$measure" "today: export at full size (round $round)" "'$old' export show.pdi old.pdf"
  "$measure" "new: export --keep-photos (round $round)" "'$new' export show.pdi kept.pdf --keep-photos"
  "$measure" "img2pdf (round $round)" "img2pdf pics/*.jpg -o img2pdf.pdf"
done
rm -rf images && mkdir images && pdfimages -j kept.pdf images/i
same=0
for p in pics/*.jpg; do
  for i in images/*.jpg; do cmp -s "$p" "$i" && { same=$((same + 1)); break; }; done
done
echo "$same of $count photos are in kept.pdf byte for byte; sizes: $(stat -c %s old.pdf) (today)," \
     "$(stat -c %s kept.pdf) (kept), $(stat -c %s img2pdf.pdf) (img2pdf)"
