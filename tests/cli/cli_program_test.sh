#!/usr/bin/env bash
# pictavia-cli as a script uses it: exit codes, one-line errors, and a PDF
# that qpdf accepts. Usage: cli_program_test.sh PICTAVIA_CLI SCRATCH_FOLDER
set -uo pipefail
cli=$(realpath "$1")
dir=$2
rm -rf "$dir" && mkdir -p "$dir" && cd "$dir" || exit 1
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/checks.sh"

lines_of_err() { wc -l <err.txt | tr -d ' '; }

ppmmake rgb:ff/00/00 40 30 | pnmtopng >red.png
ppmmake rgb:00/80/ff 30 40 | ppmtobmp -bpp 8 >blue.bmp 2>/dev/null
ppmmake rgb:00/ff/00 24 16 | pnmtojpeg >green.jpg
ppmmake rgb:ff/ff/00 10 12 | ppmtogif >yellow.gif 2>/dev/null

check "tool help" 0 "$cli" --help
check "command help" 0 "$cli" export --help
grep -q 'Usage: pictavia-cli export' out.txt && pass || fail "export --help text"
check "no command" 2 "$cli"
check "fade out of range" 2 "$cli" new show.pdi --fade 0 red.png
[ "$(lines_of_err)" = 1 ] && pass || fail "usage error is not one line"
check "missing project" 1 "$cli" info nothing.pdi
grep -q 'nothing.pdi' err.txt && pass || fail "error does not name the file"

check "new" 0 "$cli" new show.pdi --filename-captions --cross-fade red.png blue.bmp
check "caption" 0 "$cli" caption show.pdi 2 "Blue & <deep>"
check "set" 0 "$cli" set show.pdi --stop 1500 --background 000000
check "info" 0 "$cli" info show.pdi
grep -q 'Stop time: *1500 ms' out.txt && pass || fail "info shows the stored stop time"
check "export" 0 "$cli" export show.pdi show.pdf
[ -s err.txt ] && fail "no progress lines when stderr is not a terminal" || pass
check "qpdf accepts the export" 0 qpdf --check show.pdf

# A disk that fills up: writes past the limit fail as on a full medium.
check "export on a full disk" 1 bash -c "trap '' XFSZ; ulimit -f 2; exec '$cli' export show.pdi full.pdf"
[ "$(lines_of_err)" = 1 ] && grep -q 'full.pdf' err.txt && pass || fail "full disk gives one line naming the file"

# Exports side by side share one temporary folder: each writes exactly the
# bytes it writes alone, and a link planted under a temporary name is neither
# followed nor removed.
mkdir -p tmp
for i in 1 2 3 4 5 6; do
  for c in 1 2 3; do ppmmake "rgb:$((i * 40))/$((c * 60))/80" 240 180 | pnmtopng >"s$i-$c.png"; done
  "$cli" new "s$i.pdi" "s$i-1.png" "s$i-2.png" "s$i-3.png" 2>err.txt || fail "new s$i.pdi"
done
for i in 1 2 3 4 5 6; do TMPDIR=$PWD/tmp "$cli" export "s$i.pdi" "alone$i.pdf" || fail "export s$i alone"; done
echo precious >victim
ln -s "$PWD/victim" tmp/tempim0.jpg
ln -s "$PWD/nowhere" tmp/tempim1.jpg
for i in 1 2 3 4 5 6; do TMPDIR=$PWD/tmp "$cli" export "s$i.pdi" "together$i.pdf" & done
wait
for i in 1 2 3 4 5 6; do
  cmp -s "alone$i.pdf" "together$i.pdf" && pass || fail "export $i side by side differs from alone"
done
[ "$(cat victim)" = precious ] && [ ! -e nowhere ] && pass || fail "a planted link was followed"
[ "$(ls tmp)" = "$(printf 'tempim0.jpg\ntempim1.jpg')" ] && pass || fail "temporary files left: $(ls tmp)"

# A full disk (a small tmpfs in a mount namespace of its own): the export
# fails with one line naming the file, the previous PDF stays byte for byte,
# no partial file is left.
for c in 1 2 3; do pgmnoise 400 400 | pgmtoppm rgb:ff/80/00 | pnmtopng >"noise$c.png"; done
check "new big" 0 "$cli" new big.pdi noise1.png noise2.png noise3.png
full_disk_export() {
  mount -t tmpfs -o size=200k tmpfs mnt && cp alone1.pdf mnt/show.pdf &&
    { "$cli" export big.pdi mnt/show.pdf 2>err.txt; echo $? >status.txt; } &&
    cmp alone1.pdf mnt/show.pdf && ls -A mnt >left.txt
}
mkdir -p mnt
export -f full_disk_export
export cli
if unshare -m true 2>/dev/null; then namespace=(unshare -m); else namespace=(unshare -rm); fi
if "${namespace[@]}" true 2>/dev/null; then
  "${namespace[@]}" bash -c full_disk_export && pass || fail "the previous PDF changed on a full disk"
  [ "$(cat status.txt)" = 1 ] && pass || fail "full tmpfs: exit $(cat status.txt), expected 1"
  [ "$(lines_of_err)" = 1 ] && grep -q 'mnt/show.pdf' err.txt && pass || fail "full tmpfs: one line naming the file"
  [ "$(cat left.txt)" = show.pdf ] && pass || fail "full tmpfs left: $(cat left.txt)"
else
  echo "SKIP: no mount namespace here for the full-disk export"
fi

# --- Editing a project in place: the result is byte for byte the show that
# `new` makes of the same pictures with the same captions and settings.
settings=(--cross-fade --stop 1500 --font-size 12 --no-show-pdf --full-screen)
caption_all() {  # caption_all PROJECT PICTURE... : each picture's caption is its name
  local project=$1 n=1
  shift
  for picture in "$@"; do
    "$cli" caption "$project" "$n" "caption of $picture" || fail "caption $n of $project"
    n=$((n + 1))
  done
}
made_by_new() {  # made_by_new PICTURE... -> expected.pdi
  rm -f expected.pdi
  "$cli" new expected.pdi "${settings[@]}" "$@" && caption_all expected.pdi "$@"
}
same_as_new() {  # same_as_new WHAT PICTURE...
  local what=$1
  shift
  made_by_new "$@"
  cmp -s edited.pdi expected.pdi && pass || fail "$what: not the show that new makes of $*"
}
rm -f edited.pdi
"$cli" new edited.pdi "${settings[@]}" red.png blue.bmp green.jpg
caption_all edited.pdi red.png blue.bmp green.jpg
check "add at the end" 0 "$cli" add edited.pdi yellow.gif
"$cli" caption edited.pdi 4 "caption of yellow.gif"
same_as_new "add" red.png blue.bmp green.jpg yellow.gif
check "add --at 2" 0 "$cli" add edited.pdi --at 2 yellow.gif red.png
"$cli" caption edited.pdi 2 "caption of yellow.gif" && "$cli" caption edited.pdi 3 "caption of red.png"
same_as_new "add --at" red.png yellow.gif red.png blue.bmp green.jpg yellow.gif
check "remove" 0 "$cli" remove edited.pdi 6 1 3
same_as_new "remove" yellow.gif blue.bmp green.jpg
check "move forward" 0 "$cli" move edited.pdi 1 3
same_as_new "move forward" blue.bmp green.jpg yellow.gif
check "move back" 0 "$cli" move edited.pdi 3 2
same_as_new "move back" blue.bmp yellow.gif green.jpg

# Lists of pictures, from a file and from standard input, and the paths as
# stored: absolute, without "." and "..".
mkdir -p sub
printf '%s\n' "$PWD/sub/../red.png" ./blue.bmp >list.txt
printf 'sub/./../green.jpg\r\n\n' >crlf-list.txt
check "new --from-list" 0 "$cli" new listed.pdi .//yellow.gif --from-list list.txt --from-list crlf-list.txt
"$cli" new expected.pdi "$PWD/yellow.gif" "$PWD/red.png" "$PWD/blue.bmp" "$PWD/green.jpg"
cmp -s listed.pdi expected.pdi && pass || fail "listed pictures are stored absolute and normalised"
check "add --from-list -" 0 "$cli" add listed.pdi --from-list - --at 1 < <(printf 'green.jpg\nsub/../red.png\n')
"$cli" new expected.pdi "$PWD/green.jpg" "$PWD/red.png" "$PWD/yellow.gif" "$PWD/red.png" \
  "$PWD/blue.bmp" "$PWD/green.jpg"
cmp -s listed.pdi expected.pdi && pass || fail "pictures from standard input"
check "a list that cannot be read" 1 "$cli" add listed.pdi --from-list nothing.txt
grep -q 'nothing.txt' err.txt && pass || fail "the missing list is named"

# Pictures that cannot be read are refused, each with its reason, and the
# project stays as it was.
mkdir -p folder.jpg
: >empty.png
echo "just some text" >notes.txt
cut_in_half() { head -c $(($(stat -c %s "$1") / 2)) "$1"; }
cut_in_half red.png >short.png
cut_in_half green.jpg >short.jpg
printf 'RIFF\x1a\0\0\0WEBPVP8L\x0d\0\0\0\x2f\0\0\0\x10\x07\x10\x11\x11\x88\x88\xfe\x07\0' >pixel.webp
ppmmake rgb:80/80/80 8 8 >pixel.ppm
convert pixel.ppm pixel.psd && convert pixel.ppm pixel.ico || fail "convert makes PSD and ICO files"
cp edited.pdi before.pdi
while IFS='|' read -r picture reason; do
  check "new with $picture" 1 "$cli" new edited.pdi red.png "$picture"
  [ "$(cat err.txt)" = "pictavia-cli: $picture: $reason" ] && pass \
    || fail "new with $picture: expected '$reason', got '$(cat err.txt)'"
  check "add of $picture" 1 "$cli" add edited.pdi "$picture" blue.bmp
  [ "$(lines_of_err)" = 1 ] && grep -qF "$reason" err.txt && pass || fail "add of $picture: reason"
  cmp -s edited.pdi before.pdi && pass || fail "$picture changed the project"
done <<'CASES'
gone.jpg|no such file
folder.jpg|is a folder
empty.png|is empty
notes.txt|is not a picture
short.png|is damaged or cut short (PNG)
short.jpg|is damaged or cut short (JPEG)
pixel.webp|is in a picture format that cannot be read
pixel.ppm|is in a picture format that cannot be read
pixel.psd|is in a picture format that cannot be read
pixel.ico|is in a picture format that cannot be read
CASES
check "every unreadable picture named" 1 "$cli" new fresh.pdi notes.txt red.png short.png gone.jpg
[ "$(lines_of_err)" = 3 ] && [ ! -e fresh.pdi ] && pass || fail "three lines and no project"
check "--allow-unreadable" 0 "$cli" new fresh.pdi --allow-unreadable notes.txt short.png folder.jpg

# Export: each unreadable picture is reported, then all of them by name in one
# line; --strict keeps no file.
check "export with unreadable pictures" 0 "$cli" export fresh.pdi fresh.pdf
[ "$(lines_of_err)" = 4 ] && grep -q "^pictavia-cli: $PWD/short.png: picture 2 " err.txt \
  && grep -qx "pictavia-cli: fresh.pdf: written; 3 picture(s) could not be read (notes.txt, short.png and folder.jpg) and are black placeholders" err.txt \
  && pass || fail "one line per unreadable picture and one naming them all"
check "qpdf accepts the placeholders" 0 qpdf --check fresh.pdf
check "export --strict" 1 "$cli" export --strict fresh.pdi strict.pdf
[ ! -e strict.pdf ] && [ "$(lines_of_err)" = 4 ] \
  && grep -qx "pictavia-cli: strict.pdf: not written: 3 picture(s) could not be read (notes.txt, short.png and folder.jpg); the file is left as it was" err.txt \
  && pass || fail "--strict leaves no PDF and names the pictures"
check "export --strict of readable pictures" 0 "$cli" export --strict show.pdi strict.pdf
[ -s strict.pdf ] && [ ! -s err.txt ] && pass || fail "--strict keeps a good PDF"

# info --json, read by Python's json module; the caption, given in UTF-8, is
# stored as the project's Windows-1252 text.
"$cli" new data.pdi --text-color 123456 --cross-fade --no-show-pdf green.jpg notes.txt --allow-unreadable
"$cli" caption data.pdi 1 'Café € "quoted" \ back
slash'
"$cli" caption data.pdi 2 --help
"$cli" info data.pdi --json >info.json || fail "info --json"
check "info --json is what scripts expect" 0 python3 - info.json "$PWD" <<'PYTHON'
import json, sys
with open(sys.argv[1], encoding="utf-8") as f:
    info = json.load(f)
here = sys.argv[2]
expected = {
    "version": 1,
    "project": "data.pdi",
    "pictures": [
        {"index": 1, "path": here + "/green.jpg",
         "caption": 'Caf\u00e9 \u20ac "quoted" \\ back\r\nslash', "turn": 0,
         "present": True, "readable": True, "width": 24, "height": 16, "format": "JPEG",
         "problem": None},
        {"index": 2, "path": here + "/notes.txt", "caption": "--help", "turn": 0, "present": True,
         "readable": False, "width": None, "height": None, "format": None,
         "problem": "is not a picture"},
    ],
    "settings": {"fade": 1000, "stop": 3000, "transition": "cross-fade",
                 "background": "FFFFFF", "text-color": "123456", "border-color": "000000",
                 "text-x": 2, "text-y": 95, "font-size": 40, "full-screen": False,
                 "show-pdf": False, "keep-photos": False, "music": None,
                 "music-problem": None},
}
# The size estimate is checked against real exports elsewhere; here its form.
estimate = info.pop("estimate", None)
if info != expected:
    sys.exit("got      %r\nexpected %r" % (info, expected))
if (not isinstance(estimate, dict) or sorted(estimate) != ["1920", "full"]
        or not all(isinstance(v, int) and v > 0 for v in estimate.values())):
    sys.exit("estimate is not two byte counts: %r" % (estimate,))
PYTHON
check "set --keep-photos" 0 "$cli" set data.pdi --keep-photos
"$cli" info data.pdi --json | python3 -c 'import json,sys; sys.exit(json.load(sys.stdin)["settings"]["keep-photos"] is not True)' \
  && pass || fail "keep-photos is stored and shown"
check "set --no-keep-photos" 0 "$cli" set data.pdi --no-keep-photos
# Music given by a relative name is kept by its full path, as pictures are;
# a missing one is refused and the project keeps its bytes.
python3 -c 'import wave; w = wave.open("song.wav", "wb"); w.setnchannels(1); w.setsampwidth(2); w.setframerate(8000); w.writeframes(bytes(1600)); w.close()'
printf 'RIFF' >fake.wav
check "set --music of a file that is no sound" 1 "$cli" set data.pdi --music fake.wav
check "set --music" 0 "$cli" set data.pdi --music ./song.wav
"$cli" info data.pdi --json | python3 -c 'import json,os,sys; sys.exit(json.load(sys.stdin)["settings"]["music"] != os.path.join(os.getcwd(), "song.wav"))' \
  && pass || fail "the music is kept by its full path"
cp data.pdi before.pdi
check "set --music of a missing file" 1 "$cli" set data.pdi --music gone.mp3
[ "$(lines_of_err)" = 1 ] && grep -q 'gone.mp3: no such file' err.txt && cmp -s data.pdi before.pdi \
  && pass || fail "a missing music file is refused, the project unchanged"
check "set --no-music" 0 "$cli" set data.pdi --no-music
rm -f song.wav fake.wav before.pdi
rm notes.txt
"$cli" info data.pdi --json >out.txt
python3 -c 'import json,sys; p=json.load(open(sys.argv[1]))["pictures"][1]; sys.exit(p["present"] or p["problem"] != "no such file")' out.txt \
  && pass || fail "a picture that went away is not present"
check "remove every picture" 0 "$cli" remove data.pdi 2 1
"$cli" info data.pdi --json | python3 -c 'import json,sys; sys.exit(json.load(sys.stdin)["pictures"] != [])' \
  && pass || fail "info --json of a project without pictures"
check "set --show-pdf" 0 "$cli" set data.pdi --show-pdf
"$cli" info data.pdi --json | python3 -c 'import json,sys; sys.exit(json.load(sys.stdin)["settings"]["show-pdf"] is not True)' \
  && pass || fail "set --show-pdf is stored"

# Twenty captions at once on one project: none is lost.
"$cli" new crowd.pdi $(for i in $(seq 20); do echo red.png; done)
for i in $(seq 20); do "$cli" caption crowd.pdi "$i" "caption $i" & done
wait
"$cli" info crowd.pdi --json | python3 -c '
import json, sys
captions = [p["caption"] for p in json.load(sys.stdin)["pictures"]]
sys.exit(captions != ["caption %d" % i for i in range(1, 21)])' && pass || fail "parallel captions were lost"
[ ! -e crowd.pdi.lock ] && pass || fail "the lock file is left behind"

# A lock file's name that holds something other than a plain file is refused
# at once with what it is, and left alone: a link's target is neither made,
# changed nor removed, and the project stays as it was.
"$cli" new guarded.pdi red.png
cp guarded.pdi guarded-before.pdi
echo precious >victim.txt
while IFS='|' read -r kind what; do
  rm -rf guarded.pdi.lock
  case $kind in
    link) ln -s victim.txt guarded.pdi.lock ;;
    dangling) ln -s nowhere.txt guarded.pdi.lock ;;
    folder) mkdir guarded.pdi.lock ;;
    folderlink) ln -s sub guarded.pdi.lock ;;
    pipe) mkfifo guarded.pdi.lock ;;
  esac
  check "lock file that is $what" 1 "$cli" set guarded.pdi --fade 1234
  [ "$(cat err.txt)" = "pictavia-cli: guarded.pdi: the lock file $(pwd -P)/guarded.pdi.lock is $what, not a plain file; it is left as it is and the project is not changed" ] &&
    pass || fail "lock file that is $what: $(cat err.txt)"
  [ -e guarded.pdi.lock ] || [ -L guarded.pdi.lock ] && pass || fail "the $what under the lock's name was removed"
done <<'CASES'
link|a link
dangling|a link
folder|a folder
folderlink|a link
pipe|a pipe
CASES
rm -rf guarded.pdi.lock
[ "$(cat victim.txt)" = precious ] && [ ! -e nowhere.txt ] && pass || fail "a lock link was followed"
cmp -s guarded.pdi guarded-before.pdi && pass || fail "a refused lock changed the project"

# One project under four spellings (a link, the absolute path, a detour through
# a folder, the plain name): twenty captions at once keep twenty, through the
# one lock beside the file that is really written.
"$cli" new spelt.pdi $(for i in $(seq 20); do echo red.png; done)
ln -s spelt.pdi spelt-link.pdi
spellings=(spelt.pdi "$PWD/spelt.pdi" ./sub/../spelt.pdi spelt-link.pdi)
for i in $(seq 20); do "$cli" caption "${spellings[$((i % 4))]}" "$i" "caption $i" & done
wait
"$cli" info spelt.pdi --json | python3 -c '
import json, sys
captions = [p["caption"] for p in json.load(sys.stdin)["pictures"]]
sys.exit(captions != ["caption %d" % i for i in range(1, 21)])' && pass || fail "captions lost between spellings"
[ -L spelt-link.pdi ] && [ "$(ls spelt*)" = "$(printf 'spelt-link.pdi\nspelt.pdi')" ] && pass ||
  fail "the link was replaced or a lock file was left: $(ls spelt*)"

# A picture named through a link to a folder and "..": the path stored is the
# one the system opened (above the link's target), not the text with "link/.."
# taken out.
mkdir -p real/inner
cp red.png real/up.png
ln -s real/inner folder-link
check "new through link/.." 0 "$cli" new detour.pdi folder-link/../up.png
"$cli" info detour.pdi --json | python3 -c '
import json, sys
sys.exit(json.load(sys.stdin)["pictures"][0]["path"] != sys.argv[1])' "$(pwd -P)/real/up.png" &&
  pass || fail "link/.. stored as another path"

# A working folder longer than the system's longest path: a picture given
# relative has no absolute path to store, and the command says so.
deep=$PWD
( for level in $(seq 22); do mkdir "long$(printf 'd%.0s' $(seq 200))$level" && cd "$_" || exit 1; done
  cp "$deep/red.png" pic.png
  "$cli" new deep.pdi pic.png >"$deep/out.txt" 2>"$deep/err.txt"
  echo $? >"$deep/status.txt"
  [ ! -e deep.pdi ] && echo none >"$deep/left.txt" )
[ "$(cat status.txt)" = 1 ] && grep -q '^pictavia-cli: pic.png: has no absolute path' err.txt &&
  [ "$(cat left.txt)" = none ] && pass || fail "long working folder: exit $(cat status.txt), $(cat err.txt)"
rm -rf long*

# Today's project form keeps text in Windows-1252: UTF-8 arguments that fit it
# are stored converted, info shows them in UTF-8 again, and the SVG keeps the ISO-8859-1 bytes and writes
# the other characters as references; xmllint reads back the same text.
check "new for captions" 0 "$cli" new text.pdi red.png
check "caption in UTF-8" 0 "$cli" caption text.pdi 1 'Café – 5 € ½'
LC_ALL=C grep -qF "$(printf 'Caf\351 \226 5 \200 \275')" text.pdi && pass || fail "caption not stored as Windows-1252"
check "info" 0 "$cli" info text.pdi
grep -qF 'caption: "Café – 5 € ½"' out.txt && pass || fail "info does not show the caption in UTF-8"
check "export with the caption" 0 "$cli" export text.pdi text.pdf
qpdf --show-object=16 --filtered-stream-data text.pdf >text.svg
LC_ALL=C grep -qF "$(printf 'Caf\351 &#8211; 5 &#8364; \275')" text.svg && pass || fail "SVG bytes of the caption"
[ "$(xmllint --xpath 'string(//*[local-name()="text"])' text.svg | sed -n 2p)" = 'Café – 5 € ½' ] &&
  pass || fail "xmllint reads another caption"
# A caption beyond Windows-1252 makes the project extended (UTF-8 text) and
# every output shows it; text that is not UTF-8 is refused, the project unchanged.
check "a caption in another script" 0 "$cli" caption text.pdi 1 'Tokyo 東京 🌅'
[ "$(head -c 4 text.pdi | od -An -tx1 | tr -d ' ')" = adcd5538 ] && pass \
  || fail "a caption beyond Windows-1252 did not make the project extended"
check "info of the extended project" 0 "$cli" info text.pdi
grep -qF 'caption: "Tokyo 東京 🌅"' out.txt && pass || fail "info does not show the caption"
check "export of the extended project" 0 "$cli" export text.pdi text.pdf
qpdf --show-object=16 --filtered-stream-data text.pdf >text.svg
grep -qF 'Tokyo &#26481;&#20140; &#127749;' text.svg && pass || fail "SVG references of the caption"
cp text.pdi text-before.pdi
check "a caption that is not UTF-8" 1 "$cli" caption text.pdi 1 "$(printf 'caf\351')"
[ "$(lines_of_err)" = 1 ] && grep -q 'not UTF-8' err.txt && cmp -s text.pdi text-before.pdi && pass ||
  fail "a caption that is not UTF-8: one line, project unchanged"

# Font size: the tool takes 1 and above; a project holding less exports with 1.
check "font size 0" 2 "$cli" set text.pdi --font-size 0
check "font size 1" 0 "$cli" set text.pdi --font-size 1
size=$(stat -c %s text.pdi)
printf '\330\377\377\377' | dd of=text.pdi bs=1 seek=$((size - 6)) conv=notrunc 2>/dev/null
check "info of size -40" 0 "$cli" info text.pdi
grep -q 'Font size: *-40' out.txt && pass || fail "the project does not hold -40"
check "export of size -40" 0 "$cli" export text.pdi small.pdf
qpdf --show-object=16 --filtered-stream-data small.pdf >small.svg
grep -q 'font-size="1"' small.svg && xmllint --noout small.svg && pass || fail "font size below 1 not written as 1"

# Typing mistakes that would destroy a file are refused (exit 2, one line),
# comparing the files themselves, not their spelling.
cp red.png red-before.png
cp show.pdi show-before.pdi
mkdir -p sub && ln -sf "$PWD/red.png" red-link.png
check "new with the project name forgotten" 2 "$cli" new red.png blue.bmp
check "export over the project" 2 "$cli" export show.pdi ./sub/../show.pdi
check "export over a picture" 2 "$cli" export show.pdi sub/../red.png
check "export over a link to a picture" 2 "$cli" export show.pdi red-link.png
[ "$(lines_of_err)" = 1 ] && grep -q 'picture 1' err.txt && pass || fail "the refusal names the picture"
cmp -s red.png red-before.png && cmp -s show.pdi show-before.pdi && pass || fail "a refused command changed a file"
check "new without pictures" 0 "$cli" new empty.pdi
[ "$(stat -c %s empty.pdi)" = 43 ] && pass || fail "the empty project is not 43 bytes"
check "new over an existing project" 0 "$cli" new empty.pdi red.png

# An export killed midway leaves its new file beside the output; the next
# export of that output removes it (and nothing else) and finishes.
ppmmake rgb:40/80/c0 1600 1200 | pnmtojpeg >large.jpg
"$cli" new slow.pdi $(for i in $(seq 1 40); do echo large.jpg; done) >/dev/null
printf 'keep' >killed.pdf.writing-notes
"$cli" export slow.pdi killed.pdf 2>/dev/null &
exporter=$!
for _ in $(seq 1 200); do
  [ -s killed.pdf.writing ] && break
  sleep 0.05
done
kill -9 "$exporter" 2>/dev/null
wait "$exporter" 2>/dev/null
[ -e killed.pdf.writing ] && [ ! -e killed.pdf ] && pass || fail "kill -9 during an export leaves no new file"
check "export after a killed one" 0 "$cli" export show.pdi killed.pdf
[ ! -e killed.pdf.writing ] && [ ! -e killed.pdf.writing1 ] && [ -s killed.pdf ] && pass \
  || fail "the killed export's file is still there"
[ "$(cat killed.pdf.writing-notes)" = keep ] && pass || fail "another file was removed"


# Pipes are never read as pictures or projects: every command that would
# open one answers at once (a hang would end at the timeout), with one line
# naming it, and changes nothing.
mkfifo pipe.png pipe.pdi
cp show.pdi pipe-before.pdi
cp red.png became-pipe.png
"$cli" new show-pipe.pdi red.png became-pipe.png >/dev/null
rm became-pipe.png && mkfifo became-pipe.png
check "info, a picture is a pipe" 0 timeout 20 "$cli" info show-pipe.pdi
grep -q 'unreadable: is a device or a pipe' out.txt && pass || fail "info does not say the picture is a pipe"
check "export, a picture is a pipe" 0 timeout 20 "$cli" export show-pipe.pdi pipe-out.pdf
grep -q 'became-pipe.png.*black placeholder' err.txt && pass || fail "export does not name the pipe"
check "strict export, a picture is a pipe" 1 timeout 20 "$cli" export show-pipe.pdi strict-out.pdf --strict
[ ! -e strict-out.pdf ] && pass || fail "the strict export wrote its file"
for args in "new pipe-new.pdi pipe.png" "add show.pdi pipe.png" "add show.pdi --allow-unreadable pipe.png"; do
  read -r -a words <<<"$args"
  check "$args" 1 timeout 20 "$cli" "${words[@]}"
  [ "$(lines_of_err)" = 1 ] && grep -q 'pipe.png: is a device or a pipe' err.txt && pass || fail "$args: one line naming the pipe"
done
[ ! -e pipe-new.pdi ] && cmp -s show.pdi pipe-before.pdi && pass || fail "a refused pipe changed a project"
for args in "info pipe.pdi" "export pipe.pdi pipe-out.pdf" "new pipe.pdi red.png" "add pipe.pdi red.png" \
            "caption pipe.pdi 1 text"; do
  read -r -a words <<<"$args"
  check "$args, the project is a pipe" 1 timeout 20 "$cli" "${words[@]}"
  grep -q 'pipe.pdi: is a device or a pipe' err.txt && pass || fail "$args: the pipe project is not named"
done
[ -p pipe.pdi ] && [ ! -e pipe.pdi.lock ] && pass || fail "the pipe project was replaced or locked"
check "a device as a picture" 1 timeout 20 "$cli" new pipe-new.pdi /dev/zero
grep -q '/dev/zero: is a device or a pipe' err.txt && pass || fail "the device picture is not named"

# A private project stays private through every change, and a save killed at
# any moment leaves copies that the next save removes.
check "new private" 0 "$cli" new private.pdi red.png blue.bmp
chmod 600 private.pdi
check "caption private" 0 "$cli" caption private.pdi 1 "secret"
check "rotate private" 0 "$cli" rotate private.pdi 2 right
[ "$(stat -c %a private.pdi)" = 600 ] && pass || fail "the project's mode 600 became $(stat -c %a private.pdi)"
for i in $(seq 1 20); do
  "$cli" caption private.pdi 1 "secret $i" 2>/dev/null &
  saver=$!
  sleep "0.00$((RANDOM % 9))"
  kill -9 "$saver" 2>/dev/null
  wait "$saver" 2>/dev/null
done
cp private.pdi private.pdi.saving && cp private.pdi private.pdi.saving1 && chmod 644 private.pdi.saving*
check "a save after killed ones" 0 "$cli" caption private.pdi 1 "last"
[ -z "$(ls private.pdi.saving* 2>/dev/null)" ] && pass || fail "leftovers of killed saves: $(ls private.pdi.saving*)"
[ "$(stat -c %a private.pdi)" = 600 ] && pass || fail "mode after killed saves: $(stat -c %a private.pdi)"
check "info after killed saves" 0 "$cli" info private.pdi
grep -q 'last' out.txt && pass || fail "the last caption is not there"

# A project of the longest name saves (its temporary name is cut to fit).
long=$(printf 'n%.0s' $(seq 1 251)).pdi
check "new with a 255-character name" 0 "$cli" new "$long" red.png
check "caption with a 255-character name" 0 "$cli" caption "$long" 1 "long"
[ -z "$(ls ./*.saving* 2>/dev/null)" ] && pass || fail "a temporary file was left"

# An output name ending in .mp4 writes the video, as quietly as the PDF; its
# pictures and music are checked by ffprobe.
ffmpeg -v error -f lavfi -i sine=f=440:d=1 -ac 2 tune.wav
cp red.png broken.png && printf 'not a picture' >broken.png
check "new video show" 0 "$cli" new film.pdi --stop 300 --fade 100 red.png broken.png --allow-unreadable
check "video music" 0 "$cli" set film.pdi --music tune.wav
check "export a video" 0 "$cli" export film.pdi film.MP4
grep -qx "pictavia-cli: .*broken.png: picture 2 cannot be read and is a black placeholder in the video" err.txt \
  && grep -qx "pictavia-cli: film.MP4: written; 1 picture(s) could not be read (broken.png) and are black placeholders" err.txt \
  && [ "$(lines_of_err)" = 2 ] && pass || fail "a line for the unreadable picture and one naming it at the end, nothing else: $(cat err.txt)"
[ "$(ffprobe -v error -show_entries stream=codec_name -of csv=p=0 film.MP4 | tr '\n' ' ')" = "h264 aac " ] \
  && pass || fail "the video holds H.264 and AAC"
check "--html and a video name" 2 "$cli" export film.pdi other.mp4 --html
check "strict video with an unreadable picture" 1 "$cli" export film.pdi strict.mp4 --strict
[ ! -e strict.mp4 ] && pass || fail "a strict video with an unreadable picture was written"
printf 'not a sound' >tune.wav
check "video with music that cannot be read" 1 "$cli" export film.pdi nomusic.mp4
[ "$(lines_of_err)" = 1 ] && grep -q 'tune.wav' err.txt && pass || fail "one line naming the music: $(cat err.txt)"
[ -z "$(ls nomusic* 2>/dev/null)" ] && pass || fail "a refused video left $(ls nomusic*)"

finish
