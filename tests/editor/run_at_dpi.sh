#!/usr/bin/env bash
# Runs a Windows test program under Wine with the display set to DPI (the
# registry's LogPixels, which Wine reads when a process starts) and names the DPI
# in PICTAVIA_EXPECTED_DPI; puts 96 back afterwards. Makes a Wine session first
# when there is none. The setting is the session's: run such tests alone.
#   run_at_dpi.sh DPI PROGRAM [ARGS...]
set -euo pipefail
tools=$(cd "$(dirname "$0")/../../tools" && pwd)
if [ -z "${PICTAVIA_WINE_SESSION:-}" ]; then
  exec "$tools/with-wine.sh" "$0" "$@"
fi
dpi=$1
shift

set_dpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
    /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}

set_dpi "$dpi"
status=0
PICTAVIA_EXPECTED_DPI=$dpi wine "$@" || status=$?
set_dpi 96
exit $status
