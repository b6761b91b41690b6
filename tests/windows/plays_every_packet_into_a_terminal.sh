#!/usr/bin/env bash
# orvanelle.exe from the zip, under Wine, with COM1 mapped to a pseudo-terminal
# that the Linux lamp monitor reads: Load File is clicked, a file is typed
# into the open-file dialog, and every packet that reaches the line must be
# the file's next frame, in order, each at its time on the show's schedule.
source "$(dirname "$0")/wine_support.sh"

show=$ORVANELLE_SOURCE_DIR/examples/chase.seq

# What the Linux build says the file's frames are: their delays and packets.
LC_ALL=C.UTF-8 "$linux/orvanelle-check" --packets "$show" |
  sed -n 's/^.*: frame [0-9]*: \([0-9]*\) ms: *\(.*\)$/\1 \2/p' | tr -d ' ' |
  sed 's/^\([0-9]*\)ms*/\1 /' >"$work/frames.raw"
# One line per frame: "<delay ms> <26 hex digits>".
sed 's/^\([0-9]*\)\([0-9a-f]\{26\}\)$/\1 \2/' "$work/frames.raw" >"$work/frames"
frames=$(wc -l <"$work/frames")
[ "$frames" -gt 1 ] || fail "no frames read from $show"

ports_to_the_lamp_monitor COM1

start_display
wine "$app/orvanelle.exe" >"$work/orvanelle.out" 2>&1 &
started+=($!)
window=$(window '^Orvanelle$') ||
  fail "the window did not open: $(cat "$work/orvanelle.out")"

# Load File sits at the window's top right. The dialog comes up with its
# file-name box ready for a path; the dialog carries no title to find it by.
visible() { xdotool search --onlyvisible --class orvanelle.exe 2>/dev/null | wc -l; }
before=$(visible)
xdotool mousemove --window "$window" 800 14 click 1
for _ in $(seq 300); do
  [ "$(visible)" -gt "$before" ] && break
  sleep 0.1
done
[ "$(visible)" -gt "$before" ] || fail "no open-file dialog"
sleep 1
xdotool type --delay 20 "$(winepath -w "$show")"
xdotool key Return

# Two loops of the show and a little more, however slow the machine.
for _ in $(seq 600); do
  [ "$(wc -l <"$work/dump")" -gt $((2 * frames + 8)) ] && break
  sleep 0.1
done
kill "${started[-1]}" 2>/dev/null || true

awk -v frames="$frames" '
  # One packet from the line, at ms; timed says whether its time is its own.
  # Each timed packet is held against the schedule of the show: where it
  # came beside where the delays of the frames before it put it. The player keeps
  # its schedule through a late packet, so one late packet is one off.
  function take(ms, hex, timed) {
    if (!seen) {
      if (hex != packet[1]) { print "the first packet is not frame 1: " hex; bad = 1; exit }
      seen = 1; frame = 1; due = 0; count = 1
      if (timed) { n++; off[n] = ms; which[n] = 1 }
      return
    }
    want = frame % frames + 1
    if (hex != packet[want]) { print "packet " count + 1 " is not frame " want ": " hex; bad = 1; exit }
    due += delay[frame]
    if (timed) { n++; off[n] = ms - due; which[n] = want }
    frame = want; count++
  }
  NR == FNR { delay[FNR] = $1; packet[FNR] = $2; next }
  FNR == 1 { next }                                  # the terminal path
  NF == 2 { take($1, $2, 1); next }
  # Where this machine held the monitor reader up, it says so rather than
  # guess: such a run counts when it holds exactly whole packets, each the one
  # due, but its time is the reader s, so no gap is measured at it.
  $1 == "unsure" && $4 == "bytes" && $3 % 13 == 0 && $5 ~ /^[0-9a-f]+:$/ && length($5) == 2 * $3 + 1 {
    for (i = 0; i < $3 / 13; i++) take($2, substr($5, 26 * i + 1, 26), 0)
    next
  }
  { print "not a packet: " $0; bad = 1 }
  END {
    if (!seen) { print "no packet reached the line"; bad = 1 }
    if (count < 2 * frames) { print "only " count " packets in a minute"; bad = 1 }
    # The schedule starts where the median packet puts it, so a late first
    # packet does not count against all the others.
    for (i = 1; i <= n; i++) sorted[i] = off[i]
    for (i = 2; i <= n; i++) {
      v = sorted[i]
      for (j = i - 1; j >= 1 && sorted[j] > v; j--) sorted[j + 1] = sorted[j]
      sorted[j + 1] = v
    }
    start = sorted[int((n + 1) / 2)]
    for (i = 1; i <= n; i++) {
      d = off[i] - start
      if (d < -4 || d > 8) { print "frame " which[i] " came " d " ms off its time"; late++ }
    }
    if (late > count / 50) bad = 1                   # an odd hiccup of a shared machine is allowed
    printf "%d packets, %d off their time\n", count, late
    exit bad
  }' "$work/frames" "$work/dump" || fail "the packets on the line are not the file's"
