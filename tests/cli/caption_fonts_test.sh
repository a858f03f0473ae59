#!/usr/bin/env bash
# Captions beyond WinAnsi exported by the tool when their fonts cannot be
# used: with a DejaVu Sans that HarfBuzz cannot subset (derived from the one
# beside the program by tests/pdfexport/unsubsettable_font.py), and with no
# font files at all. Either way the export succeeds (exit 0) with one warning
# that says what happened, and each caption that needs the font is still
# drawn, in Helvetica with '?' for what WinAnsi lacks (pdftotext, the pixels
# pdftoppm draws against the same show without captions, qpdf, pdffonts).
# Usage: caption_fonts_test.sh PICTAVIA_CLI SCRATCH_FOLDER
set -uo pipefail
cli=$(realpath "$1")
dir=$2
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
fonts=$(dirname "$cli")/fonts
rm -rf "$dir" && mkdir -p "$dir" && cd "$dir" || exit 1
source "$here/checks.sh"

convert -size 400x300 xc:red PNG24:red.png
"$cli" new bare.pdi red.png red.png red.png red.png >/dev/null
cp bare.pdi show.pdi
captions=('Δέλτα é' 'Αθήνα 東京' '京都' 'Plain')
for n in 1 2 3 4; do
  "$cli" caption show.pdi "$n" "${captions[$((n - 1))]}" || fail "caption $n"
done
"$cli" export bare.pdi bare.pdf >/dev/null || fail "export without captions"

mkdir unsubsettable empty
python3 "$here/../pdfexport/unsubsettable_font.py" "$fonts/DejaVuSans.ttf" unsubsettable/DejaVuSans.ttf ||
  fail "the font that cannot be subset was not made"
cp "$fonts/DroidSansFallbackFull.ttf" unsubsettable/

page_with() {  # page_with PDF TEXT: the number of the page whose whole text is TEXT
  local pages page
  pages=$(pdfinfo "$1" | sed -n 's/^Pages: *//p')
  for page in $(seq 1 "$pages"); do
    if [ "$(pdftotext -f "$page" -l "$page" "$1" - | tr -d '\f' | sed '/^$/d')" = "$2" ]; then
      echo "$page"
      return
    fi
  done
  echo 0
}

# Pixels of the page that differ from the same page without captions.
ink() {  # ink PDF PAGE
  pdftoppm -r 36 -singlefile -f "$2" -l "$2" "$1" with >/dev/null
  pdftoppm -r 36 -singlefile -f "$2" -l "$2" bare.pdf without >/dev/null
  compare -metric AE with.ppm without.ppm null: 2>&1 || true
}

expect_drawn() {  # expect_drawn PDF TEXT: a page shows TEXT with ink
  local page
  page=$(page_with "$1" "$2")
  if [ "$page" = 0 ]; then
    fail "$1: no page reads '$2'"
  elif [ "$(ink "$1" "$page")" -gt 40 ]; then
    pass
  else
    fail "$1: the caption '$2' on page $page has no ink"
  fi
}

fonts_of() {  # the fonts pdffonts lists, one name a line
  pdffonts "$1" | tail -n +3 | awk '{ print $1 }'
}

# A font whose subset cannot be made: its captions fall back whole, also the
# part of a mixed caption in a font that works; that font stays embedded for
# the caption wholly in it.
PICTAVIA_FONTS=$PWD/unsubsettable check "export with a font that cannot be subset" 0 \
  "$cli" export show.pdi show.pdf
[ "$(cat err.txt)" = "pictavia-cli: show.pdf: warning: the caption font DejaVuSans.ttf was found but \
could not be embedded (no subset of it could be made); the captions of pictures 1, 2 are drawn in \
Helvetica, '?' for each character it lacks" ] && pass || fail "the warning of the font not embedded"
qpdf --check show.pdf >qpdf.txt 2>&1 && ! grep -q WARNING qpdf.txt && pass || fail "qpdf: $(cat qpdf.txt)"
expect_drawn show.pdf '????? é'
expect_drawn show.pdf '????? ??'
expect_drawn show.pdf '京都'
expect_drawn show.pdf 'Plain'
listed=$(fonts_of show.pdf)
[ "$(echo "$listed" | wc -l)" = 2 ] && echo "$listed" | grep -qx Helvetica &&
  echo "$listed" | grep -qE '^[A-Z]{6}\+DroidSansFallback' && pass ||
  fail "fonts listed beside Helvetica, the Droid Sans Fallback subset alone: $listed"

# No font files: the same fallback, told as such, and the same exit status.
PICTAVIA_FONTS=$PWD/empty check "export without font files" 0 "$cli" export show.pdi missing.pdf
[ "$(wc -l <err.txt)" = 1 ] && grep -q "warning: no font file with the captions' characters" err.txt &&
  pass || fail "the warning of the missing fonts"
expect_drawn missing.pdf '????? é'
expect_drawn missing.pdf '????? ??'
[ "$(fonts_of missing.pdf)" = Helvetica ] && pass || fail "fonts listed: $(fonts_of missing.pdf)"

# The sound fonts: no warning, the captions embedded.
PICTAVIA_FONTS=$fonts check "export with the fonts" 0 "$cli" export show.pdi embedded.pdf
[ ! -s err.txt ] && pass || fail "a warning with the sound fonts"
expect_drawn embedded.pdf 'Δέλτα é'
expect_drawn embedded.pdf 'Αθήνα 東京'
[ "$(fonts_of embedded.pdf | grep -c '+DejaVuSans$')" = 1 ] && pass || fail "DejaVu Sans not embedded"

finish
