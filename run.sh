#!/usr/bin/env bash
# Installs what is missing, builds Orvanelle into build/ and starts it.
#
# With ORVANELLE_PORT unset this is the demo: the lamp monitor opens on a
# pseudo-terminal and Orvanelle plays into it, so Load File and a file from
# examples/ light the lamps on screen. Closing either window closes both, and
# so does kill -TERM (or Ctrl+C) on run.sh; see scripts/lamps_demo.sh.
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

source scripts/lamps_demo.sh
play_into_lamps build
