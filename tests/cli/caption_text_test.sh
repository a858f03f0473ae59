#!/usr/bin/env bash
# Captions on the pages as the tool writes them, read back by tools that share
# no code with it: numbers in right-to-left captions keep their digits' order
# (pdftotext), an emoji is drawn and reads back while a character no font has
# is named in a warning with its picture (exit 0), a caption of 400,000
# characters without a space is exported well within a generous time (its
# lines used to be broken in quadratic time), and characters XML refuses never
# reach the animation (xmllint).
# Usage: caption_text_test.sh PICTAVIA_CLI SCRATCH_FOLDER
set -uo pipefail
cli=$(realpath "$1")
dir=$2
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
rm -rf "$dir" && mkdir -p "$dir" && cd "$dir" || exit 1
source "$here/checks.sh"

convert -size 400x300 xc:red PNG24:red.png
page_text() {  # page_text PDF PAGE: without the embedding marks pdftotext adds
  pdftotext -f "$2" -l "$2" "$1" - | perl -pe 's/\xE2\x80[\xAA\xAB\xAC]//g' | tr -d '\f' | sed '/^$/d'
}

# Right-to-left captions with numbers.
# Cross fades: page N shows picture N.
"$cli" new rtl.pdi red.png red.png >/dev/null && "$cli" set rtl.pdi --cross-fade || fail "project"
"$cli" caption rtl.pdi 1 'שלום 2024' && "$cli" caption rtl.pdi 2 'مرحبا 123' || fail "captions"
check "export of right-to-left captions" 0 "$cli" export rtl.pdi rtl.pdf
[ "$(page_text rtl.pdf 1)" = 'שלום 2024' ] && pass || fail "Hebrew page reads '$(page_text rtl.pdf 1)'"
[ "$(page_text rtl.pdf 2)" = 'مرحبا 123' ] && pass || fail "Arabic page reads '$(page_text rtl.pdf 2)'"
# The number stands left of the word, its digits in order.
words=$(pdftotext -bbox -f 1 -l 1 rtl.pdf - | sed -n 's/.*xMin="\([0-9.]*\)".*>\(.*\)<\/word>/\1 \2/p' |
  sort -n | cut -d' ' -f2 | tr '\n' ' ')
[ "$words" = '2024 םולש ' ] && pass || fail "Hebrew words from the left: '$words'"

# An emoji is drawn; a character no font has is named with its picture.
"$cli" new emoji.pdi red.png red.png >/dev/null && "$cli" set emoji.pdi --cross-fade || fail "project"
"$cli" caption emoji.pdi 1 'Party 🎉' && "$cli" caption emoji.pdi 2 'Ext B 𠀀' || fail "captions"
check "export of an emoji and an undrawable character" 0 "$cli" export emoji.pdi emoji.pdf
[ "$(page_text emoji.pdf 1)" = 'Party 🎉' ] && pass || fail "emoji page reads '$(page_text emoji.pdf 1)'"
[ "$(wc -l <err.txt)" = 1 ] &&
  grep -qF "warning: the caption of picture 2 ($PWD/red.png) has characters no caption font can draw, left blank on the pages: U+20000 \"𠀀\"" err.txt &&
  pass || fail "the warning of the undrawable character"
pdffonts emoji.pdf | grep -qE '^[A-Z]{6}\+Symbola' && pass || fail "no Symbola subset: $(pdffonts emoji.pdf)"

# 400,000 characters without a space, Latin (Helvetica) and Chinese (an
# embedded font), at the right edge, where a line holds a character or two:
# linear work takes seconds (some fifteen of processor time under the
# sanitizers), the square of it many minutes.
# The project is written directly (a command line cannot carry such a caption),
# in the extended form: UTF-8 text.
python3 - "$PWD/red.png" <<'PY' || fail "the project of long captions"
import struct, sys
path = sys.argv[1].encode()
pictures = [path + b"", path + b""]
captions = ["x" * 400000, "\u4eac" * 400000]
out = struct.pack("<II", 0x3855CDAD, 1) + struct.pack("<I", len(captions))
for caption in captions:
    text = caption.encode()
    out += struct.pack("<I", len(path)) + path + struct.pack("<I", len(text)) + text + b"\0"
out += struct.pack("<B8iBB", 0, 1000, 3000, 0xFFFFFF, 0, 0xFFFF, 95, 95, 40, 0, 0)
open("long.pdi", "wb").write(out)
PY
check "export of 400,000-character captions" 0 timeout 300 "$cli" export long.pdi long.pdf
qpdf --check long.pdf >qpdf.txt 2>&1 && ! grep -q WARNING qpdf.txt && pass || fail "qpdf: $(tail -3 qpdf.txt)"
# Most lines stand above the page, where pdftotext does not look: the page's
# uncompressed text operators hold every character.
[ "$(grep -ao '(x*) Tj' long.pdf | tr -cd x | wc -c)" = 400000 ] && pass || fail "the Latin caption's text"

# U+FFFE and U+FFFF become U+FFFD in the animation, which stays well-formed.
"$cli" new xml.pdi red.png >/dev/null
"$cli" caption xml.pdi 1 "$(printf 'a\xef\xbf\xbe b\xef\xbf\xbf &<')" || fail "caption"
check "export of characters XML refuses" 0 "$cli" export xml.pdi xml.pdf
qpdf --show-object=16 --filtered-stream-data xml.pdf >xml.svg
xmllint --nonet --noout xml.svg 2>lint.txt && pass || fail "xmllint: $(cat lint.txt)"
grep -qF 'a&#65533; b&#65533; &amp;&lt;' xml.svg && pass || fail "the characters' replacement"
qpdf --check xml.pdf >qpdf.txt 2>&1 && ! grep -q WARNING qpdf.txt && pass || fail "qpdf: $(cat qpdf.txt)"

finish
