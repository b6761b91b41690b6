#!/usr/bin/env bash
# orvanelle.exe from the zip, under Wine, plays a show set to a click track:
# Wine's driver for the sound server plays the song into a sound server of
# the Linux side's own, and the frames follow the song as heard there.
# The Linux song rig records the server's null sink and reads COM1 through a
# pseudo-terminal, and holds each click against the packet nearest it.
source "$(dirname "$0")/wine_support.sh"

rig=$linux/tests/support/song_rig
[ -x "$rig" ] || fail "no $rig: the Linux build needs its tests (ORVANELLE_BUILD_TESTS=ON)"
mkdir "$work/show"
"$rig" --folder "$work/show" --seconds 14 --within 15 >"$work/rig.out" 2>&1 &
rig_pid=$!
started+=($rig_pid)
for _ in $(seq 200); do
  grep -q '^server ' "$work/rig.out" && break
  kill -0 "$rig_pid" 2>/dev/null || break
  sleep 0.1
done
grep -q '^server ' "$work/rig.out" || fail "the song rig did not start: $(cat "$work/rig.out")"
show=$(sed -n 's/^show //p' "$work/rig.out")
terminal=$(sed -n 's/^terminal //p' "$work/rig.out")
export PULSE_SERVER=$(sed -n 's/^server //p' "$work/rig.out")
wine reg add 'HKLM\Software\Wine\Ports' /v COM1 /d "$terminal" /f >/dev/null

start_display
wine "$app/orvanelle.exe" >"$work/orvanelle.out" 2>&1 &
started+=($!)
window=$(window '^Orvanelle$') || fail "the window did not open: $(cat "$work/orvanelle.out")"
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

wait "$rig_pid" && status=0 || status=$?
tail -n 1 "$work/rig.out"
[ "$status" -eq 0 ] || fail "the frames did not follow the song: $(cat "$work/rig.out") $(cat "$work/orvanelle.out")"
! grep -q "orvanelle: .*sound output" "$work/orvanelle.out" || fail "the song was not heard: $(cat "$work/orvanelle.out")"
