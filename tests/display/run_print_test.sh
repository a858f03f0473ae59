#!/usr/bin/env bash
# Runs the printing tests against a private CUPS server whose default queue is
# a cups-pdf printer, then checks the printed pages with poppler and ImageMagick.
#   run_print_test.sh TEST_PROGRAM.exe [gtest arguments]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tools=$(cd "$here/../../tools" && pwd)
if [ -z "${PICTAVIA_WINE_SESSION:-}" ]; then
  exec "$tools/with-wine.sh" "$0" "$@"
fi

run=$(mktemp -d "${TMPDIR:-/tmp}/pictavia-print.XXXXXX")
chmod 0755 "$run"  # the CUPS filters run as lp and must reach the spool inside
trap '"$tools/start-cups.sh" stop "$run/cups"; rm -rf "$run"' EXIT
"$tools/start-cups.sh" start "$run/cups"
# shellcheck source=/dev/null
. "$run/cups/env"
export PICTAVIA_PRINT_FACTS="$run/facts.txt"
: >"$PICTAVIA_PRINT_FACTS"

wine "$@"
# The program renames each PDF as soon as it appears; cups-pdf may still be
# writing it then. The queue is empty once every job has finished.
for _ in $(seq 600); do
  [ -z "$(lpstat -h "$CUPS_SERVER" -o)" ] && break
  sleep 0.1
done
bash "$here/check_print.sh" "$PICTAVIA_PDF_OUT" "$PICTAVIA_PRINT_FACTS" "$run"
