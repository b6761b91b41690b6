#!/usr/bin/env bash
# Windows has no pseudo-terminals: orvanelle-monitor.exe --dump with no port
# says so and which port to name, on standard error, and ends with status 1.
source "$(dirname "$0")/wine_support.sh"

set +e
wine "$app/orvanelle-monitor.exe" --dump >"$work/out" 2>"$work/err"
status=$?
set -e
[ "$status" = 1 ] || fail "exit status $status, not 1"
[ ! -s "$work/out" ] || fail "printed on standard output: $(cat "$work/out")"
grep -q '^orvanelle-monitor: name the serial port to listen on, such as COM4; a pseudo-terminal of its own is made on Linux only' \
  "$work/err" || fail "said: $(cat "$work/err")"

echo "the monitor asks for a port"
