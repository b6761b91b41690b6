#!/usr/bin/env bash
# Fuzzes the sequence parser for a while (default 30 s), starting from the seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
cmake -S . -B build-fuzz -DORVANELLE_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --parallel "$(nproc)"
corpus=$(mktemp -d)
mkdir -p "$corpus/units"
trap 'rm -rf "$corpus"' EXIT
log=$corpus/fuzz.log
if ! ./build-fuzz/tests/fuzz/parse_sequence_fuzzer -max_total_time="$seconds" -max_len=4096 -artifact_prefix=build-fuzz/ \
    "$corpus/units" tests/fuzz/seeds >"$log" 2>&1; then
  tail -n 40 "$log"
  echo "fuzzing found a fault; the input that shows it is in build-fuzz/"
  exit 1
fi
grep "^Done" "$log"
