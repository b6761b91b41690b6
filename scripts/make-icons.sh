#!/usr/bin/env bash
# Renders the program's icon from its SVG into the PNG sizes desktops look for.
# The PNGs are committed; run this again after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
install_missing librsvg2-bin
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" desktop/icons/orvanelle.svg -o "desktop/icons/orvanelle-$size.png"
done

# Windows takes its icons from one .ico holding the sizes it shows.
install_missing icoutils
icotool -c -o desktop/icons/orvanelle.ico \
  desktop/icons/orvanelle-{16,24,32,48,64,128}.png -r desktop/icons/orvanelle-256.png
