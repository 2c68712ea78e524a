#!/usr/bin/env bash
# Runs a command with a private PipeWire stack (pipewire, wireplumber and
# pipewire-pulse on a private session bus and runtime directory) that has only a
# null sink, so that sound tests can play on PipeWire as on PulseAudio without
# reaching the user's own server or speakers. The command sees PULSE_SERVER (the
# stack's PulseAudio socket), TINKERTONE_TEST_SINK (the null sink's name) and
# PIPEWIRE_RUNTIME_DIR (where PipeWire's own clients find it).
#   with-private-pipewire.sh [--jack] COMMAND...
# --jack runs the command under pw-jack, with PipeWire's JACK library (and
# JACK_NO_START_SERVER=1, as scripts/with-private-jack.sh gives).
set -euo pipefail
jack=
if [[ "${1:-}" == --jack ]]; then jack=1; shift; fi
[[ $# -gt 0 ]] || { echo "usage: $0 [--jack] COMMAND..." >&2; exit 2; }
needed=(dbus-daemon pipewire wireplumber pipewire-pulse pactl parec pacat)
[[ -n "$jack" ]] && needed+=(pw-jack)
for tool in "${needed[@]}"; do
  command -v "$tool" >/dev/null || {
    echo "FAIL: $tool is not installed: run scripts/install-deps.sh test" >&2
    exit 1
  }
done

dir=$(mktemp -d /tmp/tinkertone-pipewire.XXXXXX)
pids=()
cleanup() {
  # Stopped in the reverse order of their start, each by the id it was given.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  done
  rm -rf "$dir"
}
trap cleanup EXIT

runtime="$dir/runtime"
mkdir -p "$runtime" "$dir/home" "$dir/config"
chmod 700 "$runtime"
say_why() {
  echo "FAIL: the private PipeWire stack did not come up: $1" >&2
  for log in "$dir"/*.log; do echo "--- $(basename "$log")" >&2; tail -n 20 "$log" >&2; done
  exit 1
}

dbus-daemon --session --fork --nopidfile --address="unix:path=$dir/bus" --print-pid=3 3>"$dir/bus.pid" \
  2>"$dir/dbus.log" || say_why "dbus-daemon would not start"
pids+=("$(cat "$dir/bus.pid")")

daemon_env=(env -u PULSE_SERVER -u PIPEWIRE_REMOTE -u PIPEWIRE_RUNTIME_DIR -u DISPLAY -u WAYLAND_DISPLAY
            XDG_RUNTIME_DIR="$runtime" HOME="$dir/home" XDG_CONFIG_HOME="$dir/config"
            DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/bus")
start_daemon() {
  local name=$1
  "${daemon_env[@]}" "$name" >"$dir/$name.log" 2>&1 &
  pids+=("$!")
}

start_daemon pipewire
for _ in $(seq 100); do [[ -S "$runtime/pipewire-0" ]] && break; sleep 0.05; done
[[ -S "$runtime/pipewire-0" ]] || say_why "pipewire made no socket"
start_daemon wireplumber
start_daemon pipewire-pulse

export PULSE_SERVER="unix:$runtime/pulse/native"
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || say_why "pipewire-pulse does not answer"
pactl load-module module-null-sink sink_name=nullsink >/dev/null || say_why "no null sink could be made"
for _ in $(seq 100); do pactl list short sinks | grep -q nullsink && break; sleep 0.1; done
pactl list short sinks | grep -q nullsink || say_why "the null sink did not appear"
pactl set-default-sink nullsink

# As with the private PulseAudio server: one steady low-latency reader for the
# stack's life, and a moment of silence played first.
parec --latency-msec=20 -d nullsink.monitor >/dev/null 2>&1 &
pids+=("$!")
head -c 4410 /dev/zero | pacat --raw --format=s16le --rate=22050 --channels=1 --latency-msec=20 ||
  say_why "a first stream could not be played"

export TINKERTONE_TEST_SINK=nullsink
export PIPEWIRE_RUNTIME_DIR="$runtime"
status=0
if [[ -n "$jack" ]]; then
  # PipeWire's JACK library knows one server, the stack's own, and starts none.
  unset JACK_DEFAULT_SERVER
  export JACK_NO_START_SERVER=1
  pw-jack "$@" || status=$?
else
  "$@" || status=$?
fi
exit "$status"
