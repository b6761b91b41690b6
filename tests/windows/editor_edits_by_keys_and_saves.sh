#!/usr/bin/env bash
# orvanelle-editor.exe opened with a file on a real display: the cursor
# moved and a lamp lit by keys, the show saved with Ctrl+S, and the file on
# disk is the opened one with that frame alone in the house form. Closed
# with nothing unsaved, it ends without a question.
source "$(dirname "$0")/wine_support.sh"
start_display

show=$work/show.seq
printf '# kept as it is\r\n@100\n0\n0\n0\n\n@200 \n0\n0\n0\n-- between --\n@300\n0\n0\n0\n' >"$show"
dark=00000000.00000000.00000000.00000000
expected=$(printf '# kept as it is\r\n@100\n0\n0\n0\n\n@200\n10000000.00000000.00000000.00000000\n%s\n%s\n-- between --\n@300\n0\n0\n0\n' \
  "$dark" "$dark" | od -An -c)

wine "$app/orvanelle-editor.exe" "$(winepath -w "$show")" >"$work/editor.out" 2>&1 &
editor=$!
started+=($editor)
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Orvanelle show editor' | head -n 1) ||
  fail "the window did not open: $(cat "$work/editor.out")"
# The grid has the keyboard focus as the window opens.
sleep 1
xdotool key --delay 100 Right 1 ctrl+s
for _ in $(seq 100); do
  [ "$(od -An -c "$show")" = "$expected" ] && break
  sleep 0.1
done
[ "$(od -An -c "$show")" = "$expected" ] || fail "the saved file is not as expected:$(od -c "$show")"

xdotool key ctrl+q
for _ in $(seq 100); do
  kill -0 "$editor" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$editor" 2>/dev/null && fail "the editor did not end: a question held it, or the keys went nowhere"
wait "$editor" || fail "the editor ended with status $?"

echo "the editor edits by keys and saves"
