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

# shellcheck source=../../tools/cups-session.sh
. "$tools/cups-session.sh"
cups_session pictavia-print
export PICTAVIA_PRINT_FACTS="$run/facts.txt"
: >"$PICTAVIA_PRINT_FACTS"

wine "$@"
# The program renames each PDF as soon as it appears.
cups_wait_idle
bash "$here/check_print.sh" "$PICTAVIA_PDF_OUT" "$PICTAVIA_PRINT_FACTS" "$run"
