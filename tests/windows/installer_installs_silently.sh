#!/usr/bin/env bash
# The installer, run silently with a port named, puts the programs and their
# Start-menu entries in place, keeps the port in the user's environment and
# gives the Apps entry its size; the installed programs start; while any of
# them runs, the installer and the uninstaller refuse and change nothing; and
# the uninstaller then removes what was installed, the port with it.
source "$(dirname "$0")/wine_support.sh"

[ -f "$ORVANELLE_SETUP" ] || fail "no installer at $ORVANELLE_SETUP"
wine "$ORVANELLE_SETUP" /S /PORT=COM3 '/D=C:\Orvanelle' || fail "the installer failed"
wineserver -w
folder=$WINEPREFIX/drive_c/Orvanelle
for file in orvanelle.exe orvanelle-monitor.exe orvanelle-check.exe Qt6Core.dll platforms/qwindows.dll \
  examples/chase.seq LICENSE licenses/Qt-LGPL-3.0-only.txt uninstall.exe; do
  [ -f "$folder/$file" ] || fail "$file was not installed"
done
menu=$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Orvanelle' -type d | head -n 1)
[ -n "$menu" ] || fail "no Start-menu folder"
entries=("Orvanelle.lnk" "Orvanelle lamp monitor.lnk")
programs=(orvanelle.exe orvanelle-monitor.exe)
if [ -f "$app/orvanelle-editor.exe" ]; then
  entries+=("Orvanelle show editor.lnk")
  programs+=(orvanelle-editor.exe)
fi
for entry in "${entries[@]}"; do
  [ -f "$menu/$entry" ] || fail "no Start-menu entry $entry"
done

# Wine's user is an administrator, so the installer installed for everyone.
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvanelle'
[ -n "$(registry "$uninstall_key" DisplayName)" ] || fail "no Apps entry"
[ "$(registry 'HKCU\Environment' ORVANELLE_PORT)" = COM3 ] || fail "ORVANELLE_PORT is not COM3 in the user's environment"
# In KB, as Apps counts it: within a tenth of what the folder holds.
size=$(registry "$uninstall_key" EstimatedSize)
[ -n "$size" ] || fail "the Apps entry has no size"
folder_kb=$(du -sk --apparent-size "$folder" | cut -f1)
[ $((size)) -gt $((folder_kb * 9 / 10)) ] && [ $((size)) -lt $((folder_kb * 11 / 10)) ] ||
  fail "the Apps entry says $((size)) KB; the folder holds $folder_kb KB"

# Each window program, started, keeps running (on the platform that needs no
# display, from Qt itself: the zip does not carry it), and while it runs
# neither the installer nor the uninstaller goes on.
for program in "${programs[@]}"; do
  WINEQT_QPA_PLATFORM=offscreen WINEQT_PLUGIN_PATH=$qt_plugins wine "C:\\Orvanelle\\$program" >"$work/program.out" 2>&1 &
  pid=$!
  started+=($pid)
  sleep 4
  kill -0 "$pid" 2>/dev/null || fail "the installed $program ended: $(cat "$work/program.out")"
  # Run in place (_?=), so its status is its own and not its copy's.
  if wine 'C:\Orvanelle\uninstall.exe' /S '_?=C:\Orvanelle'; then fail "the uninstaller went on while $program ran"; fi
  [ -f "$folder/orvanelle.exe" ] && [ -f "$menu/Orvanelle.lnk" ] && [ -n "$(registry "$uninstall_key" DisplayName)" ] ||
    fail "the uninstaller refused while $program ran, but removed something"
  if wine "$ORVANELLE_SETUP" /S '/D=C:\Orvanelle'; then fail "the installer went on while $program ran"; fi
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done

wine 'C:\Orvanelle\uninstall.exe' /S || fail "the uninstaller failed"
wineserver -w
[ ! -e "$folder/orvanelle.exe" ] || fail "the uninstaller left orvanelle.exe"
for entry in "${entries[@]}"; do
  [ ! -e "$menu/$entry" ] || fail "the uninstaller left the Start-menu entry $entry"
done
[ -z "$(registry 'HKCU\Environment' ORVANELLE_PORT)" ] || fail "the uninstaller left ORVANELLE_PORT"
[ -z "$(registry "$uninstall_key" DisplayName)" ] || fail "the uninstaller left the Apps entry"
echo "installed, refused while ${programs[*]} ran, and uninstalled"
