#!/usr/bin/env bash
# Checks each printed page: one page titled "Pictavia picture", and the red
# left half and blue right half of the picture where the size and position
# rules put them. The facts file has one line per page, written by the test
# program from the printer driver's figures:
#   PDF PAGE_W PAGE_H OFFSET_X OFFSET_Y DPI_X DPI_Y MODE WIDTH% HEIGHT% CENTRED PIC_W PIC_H
#   check_print.sh PDF_FOLDER FACTS WORK_FOLDER
set -euo pipefail
pdfs=$1 facts=$2 work=$3
tolerance=3
failures=0

# The box the picture should cover on the printable area: "X Y W H".
expected_box() {
  awk -v pw="$1" -v ph="$2" -v mode="$3" -v wp="$4" -v hp="$5" -v centred="$6" -v bw="$7" -v bh="$8" 'BEGIN {
    if (mode == "whole") {            # aspect ratio kept
      w = pw; h = ph; t = int(bh * pw / bw)
      if (ph < t) w = int(bw * ph / bh); else h = t
    } else {                          # printf rounds halves to even
      w = sprintf("%.0f", pw * wp / 100) + 0; h = sprintf("%.0f", ph * hp / 100) + 0
    }
    x = 0; y = 0
    if (centred == 1) { x = int((pw - w) / 2); y = int((ph - h) / 2) }
    print x, y, w, h
  }'
}

# Bounding box "X Y W H" of one colour on the rendered page.
colour_box() {
  convert "$1" -fuzz 25% -fill white +opaque "$2" -format '%@' info: |
    sed -E 's/^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$/\3 \4 \1 \2/'
}

near() { local d=$(($1 - $2)); ((d >= -tolerance && d <= tolerance)); }

check_box() {  # NAME "X Y W H" "X Y W H"
  read -r ax ay aw ah <<<"$2"
  read -r ex ey ew eh <<<"$3"
  if near "$ax" "$ex" && near "$ay" "$ey" && near "$aw" "$ew" && near "$ah" "$eh"; then
    echo "check_print: $1 at $2 as expected"
  else
    echo "check_print: $1 at $2, expected $3" >&2
    failures=$((failures + 1))
  fi
}

pages=0
while read -r pdf pw ph ox oy dx dy mode wp hp centred bw bh; do
  pages=$((pages + 1))
  file="$pdfs/$pdf"
  title=$(pdfinfo "$file" | sed -n 's/^Title: *//p')
  count=$(pdfinfo "$file" | sed -n 's/^Pages: *//p')
  [ "$title" = "Pictavia picture" ] || { echo "check_print: $pdf titled '$title'" >&2; failures=$((failures + 1)); }
  [ "$count" = 1 ] || { echo "check_print: $pdf has $count pages" >&2; failures=$((failures + 1)); }
  [ "$dx" = "$dy" ] || { echo "check_print: unequal resolutions $dx x $dy" >&2; failures=$((failures + 1)); }
  pdftoppm -r "$dx" -singlefile -png "$file" "$work/page"
  read -r x y w h <<<"$(expected_box "$pw" "$ph" "$mode" "$wp" "$hp" "$centred" "$bw" "$bh")"
  left=$((ox + x)) top=$((oy + y)) half=$((w / 2))
  check_box "$pdf red half" "$(colour_box "$work/page.png" '#FF0000')" "$left $top $half $h"
  check_box "$pdf blue half" "$(colour_box "$work/page.png" '#0000FF')" "$((left + half)) $top $((w - half)) $h"
done <"$facts"

if ((pages == 0)); then
  echo "check_print: no page was printed" >&2
  exit 1
fi
echo "check_print: $pages pages, $failures failures"
((failures == 0))
