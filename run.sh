#!/usr/bin/env bash
# Installs what is missing, builds Orvanelle into build/ and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
install_missing "${ORVANELLE_PACKAGES[@]}"
configure_and_build build -DORVANELLE_BUILD_TESTS=OFF -DORVANELLE_BUILD_BENCH=OFF
exec ./build/orvanelle "$@"
