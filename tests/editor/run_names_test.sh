#!/usr/bin/env bash
# Runs the editor's names round under Wine in an English locale, whose ANSI code
# page is 1252, with a private CUPS server whose default queue is a cups-pdf
# printer; then checks what the program noted in its facts file:
#   export<TAB>WINDOWS_PDF<TAB>PICTURES<TAB>CAPTION   qpdf accepts the file, it
#       draws that many pictures and pdftotext finds the caption on its pages
#   print<TAB>NAME    one printed page each, the picture's red half left of its blue
#   run_names_test.sh TEST_PROGRAM.exe [gtest arguments]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tools=$(cd "$here/../../tools" && pwd)
# Wine takes each process's locale from its environment: language C is English
# (United States), code page 1252; UTF-8 keeps the Unix file names.
export LC_ALL=C.UTF-8
if [ -z "${PICTAVIA_WINE_SESSION:-}" ]; then
  exec "$tools/with-wine.sh" "$0" "$@"
fi

# shellcheck source=../../tools/cups-session.sh
. "$tools/cups-session.sh"
cups_session pictavia-names
# Every page has the same title: the job number keeps each one's file apart.
echo "Label 1" >>"/etc/cups/cups-pdf-$PICTAVIA_PRINTER.conf"
export PICTAVIA_NAMES_FACTS="$run/facts.txt"
: >"$PICTAVIA_NAMES_FACTS"

status=0
wine "$@" || status=$?
cups_wait_idle

failures=0
fail() { echo "run_names_test: $*" >&2; failures=$((failures + 1)); }

# Bounding box "X W H" of one colour on a rendered page, empty when it has none.
colour_box() {
  convert "$1" -fuzz 25% -fill white +opaque "$2" -format '%@' info: |
    sed -nE 's/^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$/\3 \1 \2/p'
}

exports=0 prints=0
while IFS=$'\t' read -r kind what count caption; do
  case $kind in
    export)
      exports=$((exports + 1))
      pdf=$(winepath -u "$what" 2>/dev/null)
      [ -f "$pdf" ] || { fail "no export at $what"; continue; }
      qpdf --check "$pdf" >/dev/null || fail "qpdf refuses $what"
      images=$(pdfimages -list "$pdf" | tail -n +3 | wc -l)
      [ "$images" = "$count" ] || fail "$what draws $images pictures, not $count"
      if [ -n "$caption" ]; then
        pdftotext "$pdf" - | grep -qF "$caption" || fail "pdftotext finds no \"$caption\" in $what"
      fi
      ;;
    print) prints=$((prints + 1)) ;;
    *) fail "unknown fact: $kind" ;;
  esac
done <"$PICTAVIA_NAMES_FACTS"

pages=0
for pdf in "$PICTAVIA_PDF_OUT"/*.pdf; do
  [ -f "$pdf" ] || continue
  pages=$((pages + 1))
  title=$(pdfinfo "$pdf" | sed -n 's/^Title: *//p')
  [ "$title" = "Pictavia picture" ] || fail "$pdf titled '$title'"
  pdftoppm -r 30 -singlefile -png "$pdf" "$run/page"
  read -r rx rw rh <<<"$(colour_box "$run/page.png" '#FF0000')"
  read -r bx bw bh <<<"$(colour_box "$run/page.png" '#0000FF')"
  if [ -z "${rw:-}" ] || [ -z "${bw:-}" ]; then
    fail "$pdf shows no picture"
  elif ((rx >= bx || rw < 20 || bw < 20 || rh - bh > 1 || bh - rh > 1)); then
    fail "$pdf shows red at $rx ${rw}x$rh and blue at $bx ${bw}x$bh"
  fi
done
[ "$pages" = "$prints" ] || fail "$pages pages printed, not $prints"
((exports > 0)) || fail "no export was noted"

echo "run_names_test: $exports exports, $pages printed pages, $failures failures"
((status == 0 && failures == 0))
