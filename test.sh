#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice:
# a Release build in build/, and one under AddressSanitizer and
# UndefinedBehaviorSanitizer in build-sanitize/; in between, the sequence
# parser, the show editor's document and its clipboard reader are fuzzed
# for 45 seconds in all.
# Headless: no display needed.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
install_missing "${ORVANELLE_PACKAGES[@]}" "${ORVANELLE_TEST_PACKAGES[@]}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

jobs=$(nproc)
echo "== Release build"
# Options spelled out: run.sh builds the same folder without tests.
configure_and_build build -DORVANELLE_BUILD_TESTS=ON -DORVANELLE_BUILD_BENCH=ON
ctest --test-dir build --output-on-failure --no-tests=error --parallel "$jobs"

echo "== Fuzzing the sequence parser, the show document and the clipboard reader"
./scripts/fuzz.sh 45

echo "== Sanitizer build"
configure_and_build build-sanitize -DORVANELLE_SANITIZE=ON -DORVANELLE_BUILD_TESTS=ON -DORVANELLE_BUILD_BENCH=OFF
ctest --test-dir build-sanitize --output-on-failure --no-tests=error --parallel "$jobs"
