#!/usr/bin/env bash
# Runs a command with a private PulseAudio server that has only a null sink, so that
# sound tests never reach the user's own server or speakers. The command sees
# PULSE_SERVER (the private socket) and TINKERTONE_TEST_SINK (the null sink's name).
set -euo pipefail
command -v pulseaudio >/dev/null || { echo "pulseaudio is not installed: run scripts/install-deps.sh test" >&2; exit 1; }

dir=$(mktemp -d /tmp/tinkertone-pulse.XXXXXX)
reader=
cleanup() {
  [[ -n "$reader" ]] && kill "$reader" 2>/dev/null || true
  PULSE_SERVER="unix:$dir/native" pactl exit >/dev/null 2>&1 || true
  [[ -f "$dir/runtime/pulse/pid" ]] && kill "$(cat "$dir/runtime/pulse/pid")" 2>/dev/null || true
  sleep 0.2
  rm -rf "$dir"
}
trap cleanup EXIT

mkdir -p "$dir/runtime" "$dir/home"
chmod 700 "$dir/runtime"
XDG_RUNTIME_DIR="$dir/runtime" HOME="$dir/home" PULSE_SERVER= \
  pulseaudio --daemonize=yes -n --exit-idle-time=-1 --disallow-exit --no-cpu-limit=yes \
    --use-pid-file=yes --log-target="file:$dir/pulse.log" \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$dir/native" \
    --load="module-null-sink sink_name=nullsink rate=44100" 2>>"$dir/pulse.log"

export PULSE_SERVER="unix:$dir/native"
export TINKERTONE_TEST_SINK=nullsink
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || { echo "the private PulseAudio server did not start:" >&2; cat "$dir/pulse.log" >&2; exit 1; }
pactl set-default-sink nullsink

# A null sink with no low-latency reader renders seconds ahead in bursts; one steady
# reader for the server's whole life keeps it paced in real time.
parec --latency-msec=20 -d nullsink.monitor >/dev/null 2>&1 &
reader=$!
# A fresh null sink holds its first stream back for about two seconds before it
# plays it. A moment of silence played first (pacat returns once it has been heard)
# leaves the tests a sink that plays at once.
head -c 4410 /dev/zero | pacat --raw --format=s16le --rate=22050 --channels=1 --latency-msec=20

"$@"
