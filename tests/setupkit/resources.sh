#!/usr/bin/env bash
# setupkit.exe carries its icon, version information and application manifest, and runs
# without any runtime DLL beside it (only the system's own); so does uninstall.exe.
#   resources.sh <setupkit.exe> <windres> <objdump> [uninstall.exe]
set -euo pipefail
exe=$1 windres=$2 objdump=$3 uninstaller=${4:-}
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

# The manifest (resource type 24): common controls 6, per-monitor DPI awareness, and the elevation level that gives
# administrators the machine-wide mode and everyone else the per-user mode. xmllint reads it.
check_manifest() {
  local manifest
  grep -q '^1 24 ' <<<"$("$windres" -i "$1" -J coff -O rc 2>&1)" || { fail "$1: no manifest resource"; return; }
  manifest=$(perl -0777 -ne 'print $1 if /(<\?xml.*?<\/assembly>)/s' "$1")
  xmllint --noout - <<<"$manifest" || fail "$1: manifest is not well-formed XML"
  grep -q 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' <<<"$manifest" ||
    fail "$1: manifest lacks common controls 6"
  grep -q 'requestedExecutionLevel level="highestAvailable"' <<<"$manifest" ||
    fail "$1: manifest lacks the execution level"
  # Sharp at every DPI: the system scales nothing as a bitmap, the program lays itself out.
  local awareness
  awareness=$(xmllint --xpath "string(//*[local-name()='dpiAwareness'])" - <<<"$manifest")
  [ "${awareness%%,*}" = PerMonitorV2 ] || fail "$1: manifest asks for DPI awareness '$awareness'"
}
check_manifest "$exe"

if [ -n "$uninstaller" ]; then
  check_manifest "$uninstaller"
  resources=$("$windres" -i "$uninstaller" -J coff -O rc 2>&1) || fail "uninstaller: no resources"
  for value in '"InternalName", "Lumaro Uninstall"' '"CompanyName", "Lumaro"' '"OriginalFilename", "uninstall.exe"'; do
    grep -qF "VALUE $value" <<<"$resources" || fail "uninstaller version value $value missing"
  done
  while read -r dll; do
    grep -qiE "$system_dlls" <<<"$dll" || fail "uninstall.exe needs $dll beside it"
  done < <("$objdump" -p "$uninstaller" | sed -n 's/^\s*DLL Name: //p')
fi

if ((failures > 0)); then exit 1; fi
echo "setupkit.exe and uninstall.exe resources and imports: all checks passed"
