#!/usr/bin/env bash
# with_a_sound_server.sh COMMAND...: runs COMMAND beside a sound server of
# its own, a private daemon whose one, default sink is a null sink, found
# through PULSE_SERVER (under Wine, by Wine's driver for it). Says why and
# fails if the daemon cannot start; ends the daemon after.
set -euo pipefail
command -v pulseaudio >/dev/null || { echo "pulseaudio is not installed (apt-get install pulseaudio)" >&2; exit 1; }
dir=$(mktemp -d "${TMPDIR:-/tmp}/orvanelle-sound-XXXXXX")
mkdir -m 700 "$dir/runtime"
daemon=
cleanup() {
  [ -n "$daemon" ] && kill "$daemon" 2>/dev/null && wait "$daemon" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$dir/runtime
HOME=$dir pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=file:"$dir/log" \
  -L "module-null-sink sink_name=orvanelle_null" -L "module-native-protocol-unix socket=$dir/runtime/native" \
  >/dev/null 2>&1 &
daemon=$!
export PULSE_SERVER=unix:$dir/runtime/native
for _ in $(seq 100); do
  HOME=$dir pactl info >/dev/null 2>&1 && break
  kill -0 "$daemon" 2>/dev/null || break
  sleep 0.05
done
HOME=$dir pactl info >/dev/null 2>&1 || { echo "pulseaudio did not start: $(tail -c 400 "$dir/log")" >&2; exit 1; }
"$@"
