#!/usr/bin/env bash
# The installer run as a user runs it, by its pages: the page "Controller
# port" lists the ports Windows knows, the one picked there is kept in
# ORVANELLE_PORT in the user's environment, and "Start Orvanelle" on the last
# page starts the installed program.
source "$(dirname "$0")/wine_support.sh"

[ -f "$ORVANELLE_SETUP" ] || fail "no installer at $ORVANELLE_SETUP"
# The ports the started program may open lead to a terminal of the Linux
# lamp monitor, not to this machine's own serial ports.
ports_to_the_lamp_monitor COM1 COM7
start_display # a new Wine session, which maps the ports so
# Windows lists one port beside COM1, as a USB serial adapter would add it.
wine reg delete 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' /va /f >/dev/null 2>&1 || true
wine reg add 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' /v '\Device\VCP0' /d COM7 /f >/dev/null
wine "$ORVANELLE_SETUP" >"$work/setup.out" 2>&1 &
started+=($!)
window=$(window '^Orvanelle .* Setup') ||
  fail "the installer's window did not open: $(cat "$work/setup.out")"

# The pages are drawn inside the one window, which keeps its title: each is
# given a moment to come up. The licence, agreed; for everyone; the folder.
for _ in 1 2 3; do
  sleep 2
  xdotool key Return
done
sleep 2
# The port box, opened by its arrow, offers COM1 first, then what Windows lists.
xdotool mousemove --window "$window" 131 146 click 1
sleep 1
xdotool key Down Return
sleep 1
xdotool key Return # Install
# The size is the last thing the installer writes.
for _ in $(seq 600); do
  [ -n "$(registry 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvanelle' EstimatedSize)" ] && break
  sleep 0.2
done
sleep 2
xdotool key Return # Finish, with Start Orvanelle ticked
wait "${started[-1]}" 2>/dev/null || true

port=$(registry 'HKCU\Environment' ORVANELLE_PORT)
[ "$port" = COM7 ] || fail "ORVANELLE_PORT is \"$port\", not the COM7 picked"
window '^Orvanelle$' >/dev/null ||
  fail "Start Orvanelle did not start it"
echo "the port picked is kept, and Orvanelle started"
