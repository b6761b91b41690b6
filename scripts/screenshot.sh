#!/usr/bin/env bash
# Makes docs/screenshot.png, the picture in the README: Orvanelle playing an
# example into the lamp monitor, both windows on a virtual screen. Load File
# is clicked and the file typed into the dialog as a user would.
#   scripts/screenshot.sh [example]     (default: examples/groups.seq)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
install_missing "${ORVANELLE_PACKAGES[@]}" xvfb xdotool imagemagick
configure_and_build build -DORVANELLE_BUILD_TESTS=OFF -DORVANELLE_BUILD_BENCH=OFF

# The file is played from a folder that says nothing of this machine, since
# its path shows in the window.
shows=/tmp/Shows
mkdir -p "$shows"
example=$shows/$(basename "${1:-examples/groups.seq}")
cp "${1:-examples/groups.seq}" "$example"
out=docs/screenshot.png
mkdir -p docs

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x640x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
pids=("$xvfb")
trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT
export DISPLAY=$display
unset QT_QPA_PLATFORM
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

exec {lamps}< <(exec ./build/orvanelle-monitor)
pids+=($!)
read -r -t 10 -u "$lamps" port
ORVANELLE_PORT=$port ./build/orvanelle &
pids+=($!)

window() { xdotool search --sync --onlyvisible --name "$1" | head -n 1; }
main=$(window '^Orvanelle$')
monitor=$(window '^Orvanelle lamps$')
xdotool windowmove "$main" 24 24
xdotool windowmove "$monitor" 24 340
sleep 0.5

# Load File sits at the right of the path box.
xdotool mousemove --window "$main" 804 14 click 1
sleep 1
xdotool type --delay 10 "$example"
xdotool key Return
sleep 2.5

# Each window on a plain backdrop, as there is no desktop behind them.
shots=$(mktemp -d)
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$shots"' EXIT
import -window "$main" "$shots/main.png"
import -window "$monitor" "$shots/lamps.png"
size() { identify -format "$1" "$shots/$2"; }
width=$(( $(size %w main.png) > $(size %w lamps.png) ? $(size %w main.png) : $(size %w lamps.png) ))
lampsAt=$(( 24 + $(size %h main.png) + 16 ))
convert -size "$((width + 48))x$((lampsAt + $(size %h lamps.png) + 24))" canvas:'#5b6270' \
  "$shots/main.png" -geometry +24+24 -composite "$shots/lamps.png" -geometry "+24+$lampsAt" -composite "$out"
echo "made $out"
