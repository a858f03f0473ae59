#!/usr/bin/env bash
# Builds both targets and runs every test: natively (sanitizers, fuzzers) and
# the Windows programs under Wine. Exits non-zero when any test fails.
set -uo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh || exit 1
jobs=$(nproc)

build() {
  cmake --preset "$1" >/dev/null && cmake --build --preset "$1" -j "$jobs"
}
build native-debug || exit 1
build native-release || exit 1  # its pictavia-cli exports the demo into the Windows package
build windows || exit 1

status=0
echo "=== clang-format (the repository's .clang-format) ==="
git ls-files -z '*.h' '*.cpp' | xargs -0 clang-format --dry-run --Werror || status=1

# No label filter: unit, accuracy, browser and the timed fuzz runs all run here.
echo "=== native tests (ASan + UBSan) ==="
ctest --preset native-debug || status=1

echo "=== Windows tests under $(wine --version 2>/dev/null) ==="
tools/with-wine.sh ctest --preset windows || status=1
log=build/windows/Testing/Temporary/LastTest.log
if [ -f "$log" ]; then
  echo "GoogleTest cases run under Wine: $(grep -ohE '\[==========\] [0-9]+ tests? from [0-9]+ test suites? ran' "$log" |
        awk '{s += $2} END {print s + 0}')"
fi
exit $status
