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

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
