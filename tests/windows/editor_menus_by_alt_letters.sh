#!/usr/bin/env bash
# orvanelle-editor.exe from the zip, under Wine, driven by the keys a
# Windows user reaches its menus and boxes with: F1 opens the manual, Alt+H A
# the About box, Alt+R L the show-length box, whose fields Alt+L and Alt+D
# reach; Ctrl+S saves the show made there, and File ▸ Exit (Alt+F X) ends
# the editor without a question.
source "$(dirname "$0")/wine_support.sh"

show=$work/letters.seq
printf '@100\n0\n0\n0\n' >"$show"

start_display
wine "$app/orvanelle-editor.exe" "$(winepath -w "$show")" >"$work/editor.out" 2>&1 &
editor=$!
started+=($editor)
main=$(window 'letters.seq') || fail "the window did not open: $(cat "$work/editor.out")"
xdotool windowfocus --sync "$main" 2>/dev/null || true
sleep 1

xdotool key F1
manual=$(window '^Manual') || fail "F1 opened no manual"
xdotool windowfocus --sync "$manual" 2>/dev/null || true
xdotool key Escape
xdotool windowfocus --sync "$main" 2>/dev/null || true
sleep 0.5

xdotool key --delay 200 alt+h a
about=$(window '^About Orvanelle') || fail "Alt+H A opened no About box"
xdotool windowfocus --sync "$about" 2>/dev/null || true
xdotool key Escape
xdotool windowfocus --sync "$main" 2>/dev/null || true
sleep 0.5

# A show of 1 s at 250 ms: four frames.
xdotool key --delay 200 alt+r l
box=$(window '^Set show length') || fail "Alt+R L opened no show-length box"
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key --delay 150 alt+l ctrl+a
xdotool type --delay 100 '0:01.000'
xdotool key --delay 150 alt+d ctrl+a
xdotool type --delay 100 '250'
xdotool key --delay 200 Return
xdotool windowfocus --sync "$main" 2>/dev/null || true
sleep 0.5
xdotool key ctrl+s

frames() { grep -c '^@' "$show" || true; }
for _ in $(seq 100); do
  [ "$(frames)" = 4 ] && break
  sleep 0.2
done
[ "$(frames)" = 4 ] || fail "the show saved has $(frames) frames, not the 4 typed:"$'\n'"$(cat "$show")"
grep -q '^@250' "$show" || fail "the frames saved are not of the 250 ms typed:"$'\n'"$(cat "$show")"

xdotool key --delay 200 alt+f x
for _ in $(seq 100); do
  kill -0 "$editor" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$editor" 2>/dev/null && fail "File > Exit did not end the editor: a question held it, or the keys went nowhere"
wait "$editor" || fail "the editor ended with status $?"
echo "F1, Alt+H A, Alt+R L and its fields' letters, and Alt+F X did what their names say"
