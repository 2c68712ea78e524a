#!/usr/bin/env bash
# The voice pool in the real program, headless with a poly preset on a private JACK
# server (48000 Hz, 256-frame periods): in the direct stream a chord played with the
# pedal and then 40 notes into 32 voices ended by CC 120, recorded by a probe client,
# equal the renderer's samples for the same preset and the same messages at the same
# frames, bit for bit, are silent until the first note and after CC 120, and the
# process callback allocates nothing, takes no lock and makes no system call (the
# guard of jack_rt_guard_test.sh); in the line-out stream 128 notes struck at once
# sound and, once released, leave no note stuck.
#   with-private-jack.sh --rate 48000 --period 256 jack_voices_test.sh PROGRAM RENDERER PROBE GUARD_LIBRARY
set -euo pipefail
program=${1:?usage: jack_voices_test.sh PROGRAM RENDERER PROBE}
renderer=${2:?}
probe=${3:?}
guard=${4:?}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/session.sh"
needs jack_lsp jack_samplerate jack_bufsize python3
needs_private_jack
seed=11
rate=$(jack_samplerate)
period=$(jack_bufsize)

work=$(mktemp -d /tmp/tinkertone-jack-voices.XXXXXX)
program_pid= probe_pid=
cleanup() {
  stop "$probe_pid"
  stop "$program_pid"
  [[ -n "${TINKERTONE_KEEP_TEST_FILES:-}" ]] && echo "kept $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT
die() {
  echo "FAIL: $*" >&2
  cat "$work/program.out" "$work/program.err" >&2 || true
  exit 1
}

cat >"$work/chords.tinkertone" <<'END'
tinkertone-preset 1
name = Chords
osc1.waveform = sawtooth
osc1.level = 1
osc1.pan = 0
osc2.waveform = sawtooth
osc2.level = 1
osc2.pan = 0
osc2.tune = 7
voice.mode = poly
voice.count = 32
amp.attack = 0.01
amp.decay = 0.2
amp.sustain = 0.7
amp.release = 0.15
END

mkdir -p "$work/home" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
# The guard is preloaded ahead of a sanitizer's runtime and hands each call on to it.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
# Headless in STREAM with the preset, VAR=VALUE... in its environment; returns once
# its line is out and its ports are there.
start_headless() {
  local stream=$1
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
    XDG_RUNTIME_DIR="$work/runtime" PULSE_SERVER="unix:$work/no-sound-server" TINKERTONE_CONNECT_OUTPUTS=false \
    TINKERTONE_TEST_SEED=$seed "$@" "$program" --headless --jack-stream "$stream" "$work/chords.tinkertone" \
    >"$work/program.out" 2>"$work/program.err" &
  program_pid=$!
  for _ in $(seq 400); do
    [[ -s "$work/program.out" && "$(ports)" == "$wanted_ports" ]] && return 0
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.05
  done
  die "headless in the $stream stream: no line and ports within 20 s (ports '$(ports)')"
}
# Ends the server first, then the program ends by itself: under ThreadSanitizer a
# program that exits while its JACK client's thread is inside the (uninstrumented)
# JACK library is reported as "finished with ignores enabled". The server starts
# again for what follows.
end_headless() {
  local status=0
  jack_server --stop
  for _ in $(seq 200); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$program_pid" 2>/dev/null && die "headless in the $1 stream did not end when its server went away"
  wait "$program_pid" || status=$?
  program_pid=
  grep -q "the JACK server went away" "$work/program.out" "$work/program.err" && [[ $status -eq 1 ]] ||
    die "headless in the $1 stream ended with status $status, not as a lost server ends it"
  jack_server --start --rate "$rate" --period "$period"
}
record() {  # SCRIPT RECORDING SECONDS
  "$probe" probe "$1" "$2" "$3" Tinkertone:out_1 Tinkertone:out_2 Tinkertone:midi_in \
    >"$work/probe.out" 2>"$work/probe.log" || die "the probe did not record: $(cat "$work/probe.log")"
}

# A chord, held by the pedal once its keys are up, a key struck while sustained,
# a second key struck again, then the pedal lifted: every voice ends in its release.
# Then 40 notes into the 32 voices, silenced by CC 120.
cat >"$work/chord.script" <<'END'
0.500 90 3c 64   # C4
0.500 90 40 50   # E4, the same frame
0.530 90 43 46   # G4
0.800 b0 40 7f   # pedal down
0.900 80 3c 00
0.900 80 40 00
0.900 80 43 00
1.100 90 48 7f   # C5 while the chord is sustained
1.200 90 40 30   # E4 again, on its sustained voice
1.400 b0 40 00   # pedal up: all but E4 release
1.600 80 40 00
1.650 80 48 00
END
for n in $(seq 30 69); do printf '1.800 90 %02x 50\n' "$n"; done >>"$work/chord.script"
echo "2.000 b0 78 00" >>"$work/chord.script"
start_headless direct TINKERTONE_RT_GUARD_REPORT="$work/report" LD_PRELOAD="$guard"
record "$work/chord.script" "$work/chord.f32" 2.4
python3 "$here/render_compare.py" --work "$work" --renderer "$renderer" --rate "$rate" --period "$period" \
  --seed "$seed" --notes "$work/chord.script" --recording "$work/chord.f32" \
  --option=--preset --option="$work/chords.tinkertone" || die "the direct stream is not the renderer's"
python3 - "$work/chord.f32" "$rate" <<'PY' || die "the chord did not sound as played"
import array, sys
d = array.array("f")
d.frombytes(open(sys.argv[1], "rb").read())
rate = int(sys.argv[2])
first = next(i for i in range(len(d) // 2) if d[2 * i] != 0.0 or d[2 * i + 1] != 0.0)
# The probe starts its script with its recording: nothing sounds before the first note.
if first < int(0.5 * rate):
    sys.exit("sound at %.3f s, before the first note" % (first / rate))
if max(abs(x) for x in d[2 * int(1.85 * rate):2 * int(1.99 * rate)]) < 0.05:
    sys.exit("40 notes were nearly silent")
if any(x != 0.0 for x in d[2 * int(2.05 * rate):]):
    sys.exit("still sounding 50 ms after CC 120")
PY
end_headless direct
cycles=$(sed -n 's/^cycles //p' "$work/report")
[[ ${cycles:-0} -ge 100 ]] || die "the guard saw only ${cycles:-0} process cycles"
if [[ $(wc -l <"$work/report") -ne 1 ]]; then
  echo "FAIL: calls made inside the JACK process callback over $cycles cycles:" >&2
  sed 1d "$work/report" >&2
  exit 1
fi

# 128 notes at once into the line-out stream, then all released.
python3 - "$work/storm.script" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    for n in range(128):
        f.write("0.400 90 %02x 40\n" % n)
    for n in range(128):
        f.write("1.000 80 %02x 00\n" % n)
PY
start_headless lineout
record "$work/storm.script" "$work/storm.f32" 2.6
python3 - "$work/storm.f32" "$rate" <<'PY' || die "the line-out stream did not end every note"
import array, math, sys
d = array.array("f")
d.frombytes(open(sys.argv[1], "rb").read())
rate = int(sys.argv[2])
def peak(a, b):
    return max(abs(x) for x in d[2 * int(a * rate):2 * int(b * rate)])
if not all(math.isfinite(x) for x in d):
    sys.exit("a sample is not finite")
if peak(0.6, 0.9) < 0.05:
    sys.exit("128 held notes are nearly silent (peak %g)" % peak(0.6, 0.9))
if peak(2.0, 2.6) != 0.0:
    sys.exit("a second after the release a note still sounds (peak %g)" % peak(2.0, 2.6))
PY
end_headless lineout
echo "voices under JACK: the direct stream is the renderer's over $cycles guarded cycles, the line-out ends 128 notes"
