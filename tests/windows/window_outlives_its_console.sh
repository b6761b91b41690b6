#!/usr/bin/env bash
# Each window program of the zip, started from a console as from a Command
# Prompt, stays off that console, so that closing the prompt, or a Ctrl+C in
# it, does not end the program; a Ctrl+C is pressed there to be sure.
source "$(dirname "$0")/wine_support.sh"

for program in orvanelle.exe orvanelle-monitor.exe orvanelle-editor.exe; do
  [ -f "$app/$program" ] || continue
  said=$(WINEQT_QPA_PLATFORM=offscreen WINEQT_PLUGIN_PATH=$qt_plugins wine "$ORVANELLE_CONSOLE_STARTER" \
    "$(winepath -w "$app/$program")" 2>&1) || fail "$program: $said"
  echo "$program: $said"
done
