# Sourced by the Windows tests: a Wine prefix of the test's own with the zip
# unpacked beside it, and helpers. Everything the test started is ended when
# it exits, and only that.
set -euo pipefail

work=$(mktemp -d "${TMPDIR:-/tmp}/orvanelle-wine-XXXXXX")
started=()
cleanup() {
  # Wine first, while its display is still there: a Wine session that loses
  # its display prints all it holds.
  wineserver -k 2>/dev/null || true
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The zip must run on what it carries alone.
unset WINEPATH
wineboot -i >/dev/null 2>&1
wineserver -w

[ -f "$ORVANELLE_ZIP" ] || fail "no zip at $ORVANELLE_ZIP; scripts/windows.sh makes it"
unzip -q "$ORVANELLE_ZIP" -d "$work/unpacked"
app=$(echo "$work"/unpacked/Orvanelle-*-win64)
linux=$ORVANELLE_LINUX_BUILD
# Qt's own plugins, for QT_PLUGIN_PATH: the platform that needs no display is
# there, and not in the zip. Wine hands Windows programs no variable of the
# host's that starts with QT_: set as WINEQT_..., it reaches them without the WINE.
qt_plugins=$(winepath -w "$ORVANELLE_QT_PLUGINS")

# start_display: an X display found free, in $DISPLAY. The prefix's Wine
# session, started without one, is ended first: it could open no window.
start_display() {
  wineserver -k 2>/dev/null || true
  wineserver -w
  Xvfb -displayfd 9 -screen 0 1280x800x24 -nolisten tcp 9>"$work/display" 2>/dev/null &
  started+=($!)
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=:$(head -n 1 "$work/display")
}

# ports_to_the_lamp_monitor PORT...: the Linux lamp monitor started with
# --dump into $work/dump, its terminal in $terminal, and each PORT of the
# prefix led to that terminal instead of this machine's own serial ports.
# Takes effect in the next Wine session (start_display starts one).
ports_to_the_lamp_monitor() {
  "$linux/orvanelle-monitor" --dump >"$work/dump" 2>"$work/monitor.err" &
  started+=($!)
  for _ in $(seq 100); do
    [ -s "$work/dump" ] && break
    sleep 0.1
  done
  terminal=$(head -n 1 "$work/dump")
  [ -e "$terminal" ] || fail "the lamp monitor made no terminal: $(cat "$work/monitor.err")"
  for port in "$@"; do
    wine reg add 'HKLM\Software\Wine\Ports' /v "$port" /d "$terminal" /f >/dev/null
  done
}

# window NAME: the first visible window whose title matches, waited for up
# to a minute. A window that goes while it is looked at (Wine makes and drops
# windows of its own as a program starts) fails one look, not the wait.
window() {
  local found
  for _ in $(seq 300); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.2
  done
  return 1
}

# registry KEY VALUE: the value's data, or nothing.
registry() { { wine reg query "$1" /v "$2" 2>/dev/null || true; } | tr -d '\r' | awk -v name="$2" '$1 == name { print $3 }'; }
