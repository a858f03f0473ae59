#!/usr/bin/env bash
# pictavia.exe's application manifest: common controls 6, per-monitor DPI awareness
# (v2, with the older declarations for systems that do not know it) and the supported
# Windows versions. The resource is read with windres, the XML with xmllint.
#   manifest.sh <pictavia.exe> <windres>
set -euo pipefail
exe=$1 windres=$2
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

grep -q '^1 24 ' <<<"$("$windres" -i "$exe" -J coff -O rc 2>&1)" || fail "no manifest resource"
manifest=$(perl -0777 -ne 'print $1 if /(<\?xml version="1.0" encoding="UTF-8" standalone="yes"\?>\s*<assembly .*?<\/assembly>)/s' "$exe")
xmllint --noout - <<<"$manifest" || fail "manifest is not well-formed XML"
value() { xmllint --xpath "string(//*[local-name()='$1'])" - <<<"$manifest"; }
grep -q 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' <<<"$manifest" ||
  fail "no common controls 6"
awareness=$(value dpiAwareness)
[ "${awareness%%,*}" = PerMonitorV2 ] || fail "DPI awareness '$awareness'"
[ "$(value dpiAware)" = true/pm ] || fail "older DPI declaration '$(value dpiAware)'"
# Windows 10 and 11 share one id; 8.1, 8, 7 and Vista have theirs.
for os in 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a 1f676c76-80e1-4239-95bb-83d0f6d0da78 \
          4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 35138b9a-5d96-4fbd-8e2d-a2440225f93a \
          e2011457-1546-43c5-a5fe-008deee3d3f0; do
  grep -q "supportedOS Id=\"{$os}\"" <<<"$manifest" || fail "supported OS $os missing"
done
((failures == 0)) && echo "pictavia.exe manifest: common controls 6, PerMonitorV2, supported systems"
exit $((failures > 0))
