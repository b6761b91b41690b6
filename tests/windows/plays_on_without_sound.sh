#!/usr/bin/env bash
# orvanelle.exe from the zip, under Wine without its audio drivers, loads a
# show set to a song: the window says once that there is no sound output,
# in its port messages' words on standard error, and the show plays on by
# its clock into the Linux lamp monitor through COM1.
source "$(dirname "$0")/wine_support.sh"

# A show of four frames set to a song that exists: only the output is missing.
show=$work/show.seq
printf '# music: song.wav\n' >"$show"
for lamp in 1000 0100 0010 0001; do
  printf '@100\n%s0000.00000000.00000000.00000000\n0\n0\n\n' "$lamp" >>"$show"
done
# A second of silence as a WAV: 44100 Hz, two 16-bit channels.
{
  printf 'RIFF\x34\xb1\x02\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x02\x00\x44\xac\x00\x00\x10\xb1\x02\x00\x04\x00\x10\x00'
  printf 'data\x10\xb1\x02\x00'
  head -c 176400 /dev/zero
} >"$work/song.wav"

ports_to_the_lamp_monitor COM1
export WINEDLLOVERRIDES="mscoree,mshtml,winepulse.drv,winealsa.drv,wineoss.drv="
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

# Three loops of the show after the load, the output tried again meanwhile.
lines() { wc -l <"$work/dump"; }
for _ in $(seq 600); do
  [ "$(lines)" -gt 14 ] && break
  sleep 0.1
done
[ "$(lines)" -gt 14 ] || fail "the show stood still: $(cat "$work/orvanelle.out")"
sleep 3
said=$(grep -c "^orvanelle: cannot play the song song.wav: there is no sound output (" "$work/orvanelle.out" || true)
[ "$said" -eq 1 ] || fail "said $said times that the song is not heard: $(cat "$work/orvanelle.out")"
echo "the show played on without sound: $(($(lines) - 1)) packets"
