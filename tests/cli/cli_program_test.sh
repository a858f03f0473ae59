#!/usr/bin/env bash
# pictavia-cli as a script uses it: exit codes, one-line errors, and a PDF
# that qpdf accepts. Usage: cli_program_test.sh PICTAVIA_CLI SCRATCH_FOLDER
set -uo pipefail
cli=$(realpath "$1")
dir=$2
rm -rf "$dir" && mkdir -p "$dir" && cd "$dir" || exit 1
failures=0
passes=0

fail() { echo "FAIL: $*"; [ -f err.txt ] && cat err.txt; failures=$((failures + 1)); }
pass() { passes=$((passes + 1)); }

check() {  # check WHAT EXPECTED_STATUS COMMAND...
  local what=$1 expected=$2
  shift 2
  "$@" >out.txt 2>err.txt
  local status=$?
  if [ "$status" -eq "$expected" ]; then pass; else fail "$what: exit $status, expected $expected"; fi
}

lines_of_err() { wc -l <err.txt | tr -d ' '; }

ppmmake rgb:ff/00/00 40 30 | pnmtopng >red.png
ppmmake rgb:00/80/ff 30 40 | ppmtobmp -bpp 8 >blue.bmp 2>/dev/null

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

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
