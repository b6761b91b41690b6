#!/usr/bin/env bash
# The window, editor and timing tests, each run 20 times in a row or until
# it fails, on two cores and then on every core; a line for each run and a
# summary at the end. Run it after a build with tests:
#   bench/repeat_tests.sh [BUILD [TIMES]]
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
times=${2:-20}
export QT_QPA_PLATFORM=offscreen
[ -f "$build/CTestTestfile.cmake" ] || { echo "repeat_tests: no tests in $build; build with -DORVANELLE_BUILD_TESTS=ON" >&2; exit 2; }
labels='timing|window|editor'
cores=$(nproc)
log=$(mktemp -d)
trap 'rm -rf "$log"' EXIT

# run NAME JOBS [PINNING...]: one run of the whole set, repeated per test.
summary=()
failed_any=0
run() {
  local name=$1 jobs=$2
  shift 2
  local start end status
  start=$(date +%s)
  "$@" ctest --test-dir "$build" -L "$labels" --repeat "until-fail:$times" -j "$jobs" \
    --output-on-failure > "$log/$name.txt" 2>&1
  status=$?
  end=$(date +%s)
  local total passed
  total=$(sed -n 's/.*tests passed, [0-9]* tests failed out of \([0-9]*\).*/\1/p' "$log/$name.txt")
  passed=$(grep -c ' Passed ' "$log/$name.txt")
  echo "== $name: $total tests, each up to $times times, in $((end - start)) s"
  if [ "$status" -eq 0 ]; then
    summary+=("met:    $name: every test passed $times runs in a row")
  else
    failed_any=1
    sed -n '/The following tests FAILED:/,$p' "$log/$name.txt"
    # What each failing test said, for the report.
    grep -B2 -A12 'Failure\|\*\*\*Timeout\|\*\*\*Failed' "$log/$name.txt" | head -n 200
    summary+=("MISSED: $name: $(sed -n '/The following tests FAILED:/,$p' "$log/$name.txt" | grep -c ' - ') tests failed within $times runs")
  fi
  echo "   $passed test runs passed"
}

run "2 cores (taskset -c 0,1, -j2)" 2 taskset -c 0,1
run "$cores cores (-j$cores)" "$cores"

echo "== Summary"
printf '%s\n' "${summary[@]}"
exit "$failed_any"
