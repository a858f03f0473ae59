#!/usr/bin/env bash
# Runs a Windows test program under Wine on the 8-bit screen of the session
# that tools/with-wine.sh made (its PICTAVIA_DISPLAY8), making a session first
# when there is none.
set -euo pipefail
tools=$(cd "$(dirname "$0")/../../tools" && pwd)
if [ -z "${PICTAVIA_WINE_SESSION:-}" ]; then
  exec "$tools/with-wine.sh" "$0" "$@"
fi
DISPLAY="${PICTAVIA_DISPLAY8:?no 8-bit display in this session}" exec wine "$@"
