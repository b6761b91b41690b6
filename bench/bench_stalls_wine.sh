#!/usr/bin/env bash
# bench_stalls under Wine: the Windows build's bench beside the zip's own
# libraries and the toolkit's test library, COM1 mapped to a pseudo-terminal
# that the Linux lamp monitor reads, on a display of its own. Run it after
# scripts/windows.sh, from anywhere:
#   bench/bench_stalls_wine.sh [WINDOWS_BUILD [LINUX_BUILD]]
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/build-windows}
export ORVANELLE_LINUX_BUILD=${2:-$here/build}
ORVANELLE_ZIP=$(ls "$out"/Orvanelle-*-win64.zip 2>/dev/null | head -n 1)
export ORVANELLE_ZIP ORVANELLE_SOURCE_DIR=$here
qt=$(sed -n 's/^CMAKE_PREFIX_PATH:[A-Z]*=//p' "$out/CMakeCache.txt" 2>/dev/null)
export ORVANELLE_QT_PLUGINS=$qt/plugins
source "$here/tests/windows/wine_support.sh"

[ -f "$out/bench/bench_stalls.exe" ] || fail "no $out/bench/bench_stalls.exe; scripts/windows.sh builds it"
cp "$out/bench/bench_stalls.exe" "$qt/bin/Qt6Test.dll" "$app/"

ports_to_the_lamp_monitor COM1

start_display
# Wine hands Windows programs no variable of the host's that starts with QT_;
# WINEQT_ ones reach them without the WINE.
WINEQT_QPA_PLATFORM=windows wine "$app/bench_stalls.exe"
