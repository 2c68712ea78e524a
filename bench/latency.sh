#!/usr/bin/env bash
# Note-to-sound latency through JACK: a private JACK server (dummy driver, 48000 Hz,
# 256-frame periods), the real program at block lengths 2048, 512 and 128, and the
# test probe, which sends 20 notes a second apart at scheduled frames and records the program's
# outputs on the same time base. Prints each block length's median and range of
# "scheduled note on" to "first sound", against the goal of three blocks plus one
# JACK period.
#   bench/latency.sh [BUILD_DIR]     (default build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
if [[ ! -f "$build/build.ninja" ]]; then
  [[ "$build" == "$root/build/release" ]] || { echo "no build in $build" >&2; exit 1; }
  "$root/scripts/build.sh" release
fi
cmake --build "$build" --target tinkertone jack_probe >/dev/null
program="$build/app/tinkertone"
probe="$build/tests/support/jack_probe"
sound="$root/tests/system/jack_sound.py"
rate=48000
period=256

work=$(mktemp -d /tmp/tinkertone-latency.XXXXXX)
jackd_pid= xvfb_pid= program_pid=
stop() { [[ -n "$1" ]] && kill "$1" 2>/dev/null && wait "$1" 2>/dev/null || true; }
cleanup() {
  stop "$program_pid"
  stop "$jackd_pid"
  stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT

export JACK_NO_START_SERVER=1 JACK_NO_AUDIO_RESERVATION=1 JACK_DEFAULT_SERVER="tinkertone-latency-$$"
jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r "$rate" -p "$period" >"$work/jackd.log" 2>&1 &
jackd_pid=$!
for attempt in 1 2 3 4 5; do
  jack_wait -w -t 10 >/dev/null 2>&1 && break
  [[ $attempt -lt 5 ]] && kill -0 "$jackd_pid" 2>/dev/null || { echo "jackd did not start" >&2; exit 1; }
  sleep 0.2
done
mkdir -p "$work/config" "$work/runtime" && chmod 700 "$work/runtime"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x800x24 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"

{
  echo "0.0 b0 7b 00"
  for k in $(seq 0 19); do
    python3 -c "t = 1.0 + $k; print('%.4f 90 45 7f' % t); print('%.4f 80 45 00' % (t + 0.15))"
  done
} >"$work/notes.script"

printf "%-7s %-9s %-9s %-9s %s\n" frames median min max goal
for frames in 2048 512 128; do
  XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" TINKERTONE_CONNECT_OUTPUTS=false \
    QT_QPA_PLATFORM=xcb "$program" --block-frames "$frames" >"$work/program.log" 2>&1 &
  program_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tinkertone$' | head -n 1)
  geometry=$(xdotool getwindowgeometry --shell "$window")
  width=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
  height=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
  xdotool mousemove --window "$window" $((545 * width / 612)) $(((152 + 11) * height / 194)) click 1
  sleep 0.5
  "$probe" latency "$work/notes.script" "$work/rec.wav" 21.5 Tinkertone:out_1 Tinkertone:out_2 \
    Tinkertone:midi_in >/dev/null
  latencies=()
  for k in $(seq 0 19); do
    t=$(python3 -c "print(1.0 + $k)")
    first=$("$sound" "$work/rec.wav" first "$t" "$(python3 -c "print($t + 0.8)")")
    latencies+=("$(python3 -c "print(-1 if $first < 0 else ($first - $t) * 1000)")")
  done
  python3 - "$frames" "${latencies[@]}" <<PY
import statistics, sys
frames = int(sys.argv[1])
ms = [float(x) for x in sys.argv[2:]]
missed = sum(1 for x in ms if x < 0)
heard = [x for x in ms if x >= 0]
goal = (3 * frames / 22050 + $period / $rate) * 1000
print("%-7d %-9s %-9s %-9s %.1f ms%s" % (frames, "%.1f ms" % statistics.median(heard), "%.1f" % min(heard),
      "%.1f" % max(heard), goal, "" if not missed else ", %d notes not heard" % missed))
PY
  stop "$program_pid"
  program_pid=
done
