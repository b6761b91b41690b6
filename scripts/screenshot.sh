#!/usr/bin/env bash
# Makes the README's pictures on a virtual screen, each window driven as a
# user would drive it:
#   docs/screenshot.png  Orvanelle playing an example into the lamp monitor:
#                        Load File clicked and the file typed into the dialog;
#   docs/editor.png      the show editor on examples/chase.seq: a rectangle
#                        selected with Shift and the arrows, a chase laid over
#                        it from the Patterns menu, the preview playing.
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
cp examples/chase.seq "$shows/chase.seq"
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

kill "${pids[@]:1}" 2>/dev/null || true
pids=("$xvfb")
editorOut=docs/editor.png
HOME=$shots/home ./build/orvanelle-editor "$shows/chase.seq" &
pids+=($!)
editor=$(window 'Orvanelle show editor$')
xdotool windowsize "$editor" 1000 620
xdotool windowmove "$editor" 0 0
sleep 0.5
# No window manager gives the editor the keyboard: it is given it by hand.
focus() { xdotool windowfocus --sync "$editor"; }
focus
xdotool key --delay 20 ctrl+minus ctrl+equal ctrl+equal
# Lamps 33 to 40 across frames 9 to 24, a chase of 3 over them from the
# toolbar, then the preview from frame 9.
xdotool key --delay 5 $(printf 'Right %.0s' $(seq 8)) $(printf 'Down %.0s' $(seq 32))
xdotool key --delay 5 $(printf 'shift+Right %.0s' $(seq 15)) $(printf 'shift+Down %.0s' $(seq 7))
xdotool mousemove --window "$editor" 168 33 click 1
sleep 0.7
xdotool key ctrl+a
xdotool type 3
xdotool key Return
sleep 0.3
focus
xdotool key space
sleep 0.9
import -window "$editor" "$shots/editor.png"
convert -size 1048x668 canvas:'#5b6270' "$shots/editor.png" -geometry +24+24 -composite "$editorOut"
echo "made $editorOut"
