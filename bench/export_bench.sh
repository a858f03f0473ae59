#!/usr/bin/env bash
# Export benchmark: N pictures of 12 megapixels through pictavia-cli, side by
# side in one run with the decode-plus-encode floor (djpeg | cjpeg -quality 90),
# ImageMagick and img2pdf over the same files.
#   export_bench.sh PICTAVIA_CLI EXPORT_MEASURE WORK_FOLDER [COUNT]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cli=$(realpath "$1")
measure=$(realpath "$2")
work=$3
count=${4:-${EXPORT_BENCH_COUNT:-50}}
mkdir -p "$work"
cd "$work"

source "$here/photos.sh"
make_photos "$count"
pics=(pics/p*.jpg)

# Debian's ImageMagick forbids writing PDF; its memory limits would also push
# 50 large pictures to disk. Lift the limits for this run only.
mkdir -p magick
cat >magick/policy.xml <<'XML'
<policymap>
  <policy domain="resource" name="memory" value="16GiB"/>
  <policy domain="resource" name="map" value="16GiB"/>
  <policy domain="resource" name="area" value="4GP"/>
  <policy domain="resource" name="disk" value="16GiB"/>
</policymap>
XML
export MAGICK_CONFIGURE_PATH=$PWD/magick

"$cli" new show.pdi "${pics[@]}" >/dev/null
"$cli" new five.pdi "${pics[@]:0:5}" >/dev/null
sync

echo "Export of $count pictures of 4000 x 3000 ($(du -sh pics | cut -f1) of JPEG files)"
# Two rounds, alternating, so a busy machine shows as spread rather than bias.
for round in 1 2; do
  "$measure" "floor: djpeg | cjpeg -quality 90 (round $round)" \
    "for f in pics/*.jpg; do djpeg \"\$f\" | cjpeg -quality 90 > /dev/null; done"
  # The pipe above runs djpeg and cjpeg at once (two processes); this is one core.
  "$measure" "floor: djpeg, then cjpeg -quality 90, one core (round $round)" \
    "for f in pics/*.jpg; do djpeg \"\$f\" > one.ppm; cjpeg -quality 90 one.ppm > /dev/null; done"
  "$measure" "pictavia-cli export, $count pictures (round $round)" "'$cli' export show.pdi show.pdf"
done
"$measure" "pictavia-cli export (5 pictures, for memory)" "'$cli' export five.pdi five.pdf"
"$measure" "img2pdf (copies the JPEG bytes)" "img2pdf pics/*.jpg -o img2pdf.pdf"
if convert pics/p01.jpg -resize 1x1 im-test.pdf 2>/dev/null; then
  "$measure" "ImageMagick convert to PDF" "convert pics/*.jpg -quality 90 im.pdf" || true
else
  # The PDF writer is disabled by the system policy; the same decode and
  # re-encode of every picture, all held at once as its PDF writer does.
  "$measure" "ImageMagick convert (JPEG re-encode; PDF forbidden)" \
    "convert pics/*.jpg -quality 90 im-%02d.jpg" || true
fi
# Full checks run in the tests on small files; qpdf --check takes minutes here.
echo "qpdf reads the $count-picture export: $(qpdf --show-npages show.pdf) page, $(qpdf --show-xref show.pdf | wc -l) objects"
ls -l show.pdf img2pdf.pdf | awk '{print "  " $5 " bytes  " $9}'
