#!/usr/bin/env bash
# The installer, run silently, puts the programs and their Start-menu entries
# in place, the installed Orvanelle starts, and the uninstaller removes what
# was installed.
source "$(dirname "$0")/wine_support.sh"

[ -f "$ORVANELLE_SETUP" ] || fail "no installer at $ORVANELLE_SETUP"
wine "$ORVANELLE_SETUP" /S '/D=C:\Orvanelle' || fail "the installer failed"
wineserver -w
folder=$WINEPREFIX/drive_c/Orvanelle
for file in orvanelle.exe orvanelle-monitor.exe orvanelle-check.exe Qt6Core.dll platforms/qwindows.dll \
  examples/chase.seq LICENSE licenses/Qt-LGPL-3.0-only.txt uninstall.exe; do
  [ -f "$folder/$file" ] || fail "$file was not installed"
done
menu=$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Orvanelle' -type d | head -n 1)
[ -n "$menu" ] || fail "no Start-menu folder"
[ -f "$menu/Orvanelle.lnk" ] && [ -f "$menu/Orvanelle lamp monitor.lnk" ] || fail "Start-menu entries missing"

# It starts and keeps running, on the platform that needs no display.
QT_QPA_PLATFORM=offscreen wine 'C:\Orvanelle\orvanelle.exe' >"$work/orvanelle.out" 2>&1 &
pid=$!
started+=($pid)
sleep 5
kill -0 "$pid" 2>/dev/null || fail "the installed orvanelle.exe ended: $(cat "$work/orvanelle.out")"
wineserver -k
wait "$pid" 2>/dev/null || true

wine 'C:\Orvanelle\uninstall.exe' /S || fail "the uninstaller failed"
wineserver -w
sleep 2
[ ! -e "$folder/orvanelle.exe" ] || fail "the uninstaller left orvanelle.exe"
[ ! -e "$menu/Orvanelle.lnk" ] || fail "the uninstaller left the Start-menu entry"
echo "installed, started and uninstalled"
