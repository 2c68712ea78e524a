#!/usr/bin/env bash
# Latency and steadiness of the PortAudio path into a private PulseAudio server (null
# sink): the real program on a private X server, at block lengths 2048 and 128. For
# each: the median of TRIALS Start presses to the first tone, and of TRIALS Output
# Volume steps (from silence to full) to the first sound. Then a tone of SECONDS at 128
# frames with every core busy (stress-ng --cpu $(nproc)), counting dropouts (silent
# gaps in the recording). Goal at 128 frames: both medians under 40 ms, no dropout.
#   bench/portaudio_latency.sh [TRIALS] [SECONDS] [BUILD_DIR]   (default 20, 60, build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
trials=${1:-20}
seconds=${2:-60}
build=${3:-$root/build/release}
for tool in xdotool parec stress-ng python3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh test" >&2; exit 1; }
done
if [[ ! -f "$build/build.ninja" ]]; then
  [[ "$build" == "$root/build/release" ]] || { echo "no build in $build" >&2; exit 1; }
  "$root/scripts/build.sh" release
fi
cmake --build "$build" --target tinkertone >/dev/null

if [[ -z "${TINKERTONE_TEST_SINK:-}" || -z "${TINKERTONE_PRIVATE_DISPLAY:-}" ]]; then
  exec "$root/scripts/with-private-pulse.sh" "$root/scripts/with-private-x.sh" "$0" "$trials" "$seconds" "$build"
fi

work=$(mktemp -d /tmp/tinkertone-pa-latency.XXXXXX)
program_pid= stress_pid=
stop() { [[ -n "$1" ]] && kill "$1" 2>/dev/null && wait "$1" 2>/dev/null || true; }
cleanup() {
  stop "$stress_pid"
  stop "$program_pid"
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/config" "$work/runtime" && chmod 700 "$work/runtime"

# No JACK server is reached: the program plays through PortAudio, as without one.
run_program() {
  XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" TINKERTONE_BACKEND=portaudio \
    JACK_NO_START_SERVER=1 JACK_DEFAULT_SERVER="tinkertone-none-$$" QT_QPA_PLATFORM=xcb \
    "$build/app/tinkertone" --block-frames "$1" >"$work/program.log" 2>&1 &
  program_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tinkertone$' | head -n 1)
}

for frames in 2048 128; do
  echo "== $frames frames"
  for what in start slider; do
    run_program "$frames"
    python3 -u "$root/bench/pulse_timing.py" "$window" "$what" "$trials"
    stop "$program_pid"
    program_pid=
  done
done

echo "== 128 frames, $seconds s tone, stress-ng --cpu $(nproc)"
stress-ng --cpu "$(nproc)" --timeout $((seconds + 30))s >/dev/null 2>&1 &
stress_pid=$!
sleep 1
run_program 128
python3 -u "$root/bench/pulse_timing.py" "$window" tone "$seconds"
