#!/usr/bin/env bash
# setupkit.exe carries its icon and version information, and runs without any
# runtime DLL beside it (only the system's own).
#   resources.sh <setupkit.exe> <windres> <objdump>
set -euo pipefail
exe=$1 windres=$2 objdump=$3
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

resources=$("$windres" -i "$exe" -J coff -O rc 2>&1) || fail "no resources: $resources"
grep -q '^"MAINICON" 14 /\* RT_GROUP_ICON \*/' <<<"$resources" || fail "no MAINICON group icon"
[ "$(grep -c '^[0-9]* 3 /\* RT_ICON \*/' <<<"$resources")" -ge 2 ] || fail "fewer than two icon images"
grep -q '^1 VERSIONINFO' <<<"$resources" || fail "no version information"
for value in '"OriginalFilename", "setupkit.exe"' '"ProductName", "Lumaro Setupkit"' '"FileVersion", "2.0.0.0"'; do
  grep -qF "VALUE $value" <<<"$resources" || fail "version value $value missing"
done

system_dlls='^(kernel32|user32|gdi32|shell32|ole32|oleaut32|advapi32|comctl32|comdlg32|version|msvcrt|ucrtbase|api-ms-win-.*)\.dll$'
while read -r dll; do
  grep -qiE "$system_dlls" <<<"$dll" || fail "needs $dll beside it"
done < <("$objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p')

if ((failures > 0)); then exit 1; fi
echo "setupkit.exe resources and imports: all checks passed"
