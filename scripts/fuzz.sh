#!/usr/bin/env bash
# Fuzzes the sequence parser, the show editor's document and the reader of
# the editor's clipboard lamps, for a while (default 30 s in all, split
# between them), each starting from the seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
fuzzers=(parse_sequence_fuzzer edit_document_fuzzer clipboard_lamps_fuzzer)
each=$(( (seconds + ${#fuzzers[@]} - 1) / ${#fuzzers[@]} ))
cmake -S . -B build-fuzz -DORVANELLE_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --parallel "$(nproc)"
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
for fuzzer in "${fuzzers[@]}"; do
  mkdir -p "$corpus/$fuzzer"
  log=$corpus/$fuzzer.log
  if ! "./build-fuzz/tests/fuzz/$fuzzer" -max_total_time="$each" -max_len=4096 -artifact_prefix=build-fuzz/ \
      "$corpus/$fuzzer" tests/fuzz/seeds >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "fuzzing $fuzzer found a fault; the input that shows it is in build-fuzz/"
    exit 1
  fi
  echo "$fuzzer: $(grep "^Done" "$log")"
done
