# The demo run.sh starts, sourced by it and by its test: the lamp monitor on a
# pseudo-terminal of its own, with Orvanelle playing into it.
#
# The monitor starts Orvanelle itself (--with-orvanelle), so the two end
# together: closing either window ends both, and a kill -TERM (or Ctrl+C, or
# the terminal closing) here is passed to the monitor, which closes as its
# close button closes it. Were the monitor to crash, Orvanelle ends with it,
# and this says so in plain words; were Orvanelle to crash, the monitor says
# so and goes on listening.

# play_into_lamps BUILD_DIR: runs until the monitor ends; returns its status.
play_into_lamps() {
  local build=$1 port asked="" status signal
  # The monitor prints the terminal it listens on as its first line.
  exec {lamps}< <(exec "$build/orvanelle-monitor" --with-orvanelle)
  local monitor=$!
  for signal in TERM INT HUP; do
    # shellcheck disable=SC2064  # the monitor's number is known now
    trap "asked=$signal; kill -$signal $monitor 2>/dev/null" "$signal"
  done
  if read -r -t 10 -u "$lamps" port; then
    echo "Playing into the lamp monitor on $port. Click Load File and pick a file in examples/."
  fi
  exec {lamps}<&-

  # A trapped signal ends a wait early; the monitor is waited for again until it has ended.
  while :; do
    status=0
    wait "$monitor" || status=$?
    kill -0 "$monitor" 2>/dev/null || break
  done
  trap - TERM INT HUP

  if [ "$status" -gt 128 ] && ! { [ -n "$asked" ] && [ "$status" -eq $((128 + $(kill -l "$asked"))) ]; }; then
    echo "run.sh: the lamp monitor ended unexpectedly (signal $(kill -l $((status - 128)))); Orvanelle, which" \
      "played into it, ends with it" >&2
  elif [ "$status" -eq 1 ]; then
    echo "run.sh: the lamp monitor has stopped; see its message above" >&2
  fi
  return "$status"
}
