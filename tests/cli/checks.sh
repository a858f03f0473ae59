# The counting checks of the tool's script tests; sourced, after `cd` into the
# scratch folder. Each test script ends with `finish`.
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

finish() {
  echo "$passes passed, $failures failed"
  [ "$failures" -eq 0 ]
}
