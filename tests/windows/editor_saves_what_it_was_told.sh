#!/usr/bin/env bash
# orvanelle-editor.exe from the zip, under Wine, opened with a file: lamps
# lit with the keys alone (the grid has the keyboard focus when the window
# opens, its cursor on frame 1, lamp 1) and saved with Ctrl+S. The two edited
# frames come back in the house form in their places; the comment, the
# separator lines and the untouched frame, CR LF ends and all, come back as
# they were. Closed with File > Exit (Alt+F X) with nothing unsaved, it ends
# without a question.
source "$(dirname "$0")/wine_support.sh"

show=$work/edit.seq
printf '%s\n' '# lamps 1 and 3, then 3' '@100' \
  '00000000.00000000.00000000.00000000' '00000000.00000000.00000000.00000000' \
  '00000000.00000000.00000000.00000000' '' \
  '@ 200' '00000000000000000000000000000000' '00000000000000000000000000000000' \
  '00000000000000000000000000000000' '-- untouched below' >"$show"
printf '@300\r\n%s\r\n%s\r\n%s' '10000000.00000000.00000000.00000001' \
  '00000000.00000000.00000000.00000000' '00000000.00000000.00000000.00000000' >>"$show"
cp "$show" "$work/opened.seq"

# Frame 1: lamps 1 and 3 lit; frame 2 (its header and lines not in the
# house form) gets lamp 3, and is written in the house form.
{
  printf '%s\n' '# lamps 1 and 3, then 3' '@100' \
    '10100000.00000000.00000000.00000000' '00000000.00000000.00000000.00000000' \
    '00000000.00000000.00000000.00000000' '' \
    '@200' '00100000.00000000.00000000.00000000' '00000000.00000000.00000000.00000000' \
    '00000000.00000000.00000000.00000000' '-- untouched below'
  printf '@300\r\n%s\r\n%s\r\n%s' '10000000.00000000.00000000.00000001' \
    '00000000.00000000.00000000.00000000' '00000000.00000000.00000000.00000000'
} >"$work/expected.seq"

start_display
wine "$app/orvanelle-editor.exe" "$(winepath -w "$show")" >"$work/editor.out" 2>&1 &
editor=$!
started+=($editor)
window=$(window 'Orvanelle show editor$') || fail "the window did not open: $(cat "$work/editor.out")"
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 1
# Lamp 1 of frame 1, two lamps down to lamp 3, one frame on to frame 2.
xdotool key --delay 150 1 Down Down 1 Right 1 ctrl+s

for _ in $(seq 150); do
  cmp -s "$show" "$work/opened.seq" || break
  sleep 0.2
done
cmp -s "$show" "$work/opened.seq" && fail "nothing was saved: $(cat "$work/editor.out")"
sleep 0.5
cmp "$show" "$work/expected.seq" ||
  fail "the saved file is not what was typed:"$'\n'"$(diff <(cat -A "$work/expected.seq") <(cat -A "$show"))"

xdotool key --delay 200 alt+f x
for _ in $(seq 100); do
  kill -0 "$editor" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$editor" 2>/dev/null && fail "the editor did not end: a question held it, or the keys went nowhere"
wait "$editor" || fail "the editor ended with status $?"
echo "the editor saved the lamps typed, the rest of the file as it was, and ended"
