#!/usr/bin/env bash
# Installs what is missing, builds Orvanelle into build/ and starts it.
#
# With ORVANELLE_PORT unset this is the demo: the lamp monitor opens on a
# pseudo-terminal and Orvanelle plays into it, so Load File and a file from
# examples/ light the lamps on screen. Closing Orvanelle closes the monitor.
# With ORVANELLE_PORT set (ORVANELLE_PORT=/dev/ttyUSB0 ./run.sh), Orvanelle
# starts alone and plays on that port.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
install_missing "${ORVANELLE_PACKAGES[@]}"
configure_and_build build -DORVANELLE_BUILD_TESTS=OFF -DORVANELLE_BUILD_BENCH=OFF

if [ -n "${ORVANELLE_PORT:-}" ]; then
  exec ./build/orvanelle
fi

# The monitor prints the terminal it listens on as its first line.
exec {lamps}< <(exec ./build/orvanelle-monitor)
monitor=$!
trap 'kill "$monitor" 2>/dev/null || true' EXIT
if ! read -r -t 10 -u "$lamps" port; then
  echo "run.sh: the lamp monitor did not start; see its message above" >&2
  exit 1
fi
echo "Playing into the lamp monitor on $port. Click Load File and pick a file in examples/."
ORVANELLE_PORT=$port ./build/orvanelle
