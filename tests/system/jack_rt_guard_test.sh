#!/usr/bin/env bash
# The JACK process callback allocates nothing, takes no lock and makes no system call:
# the real program runs with a preloaded guard (tests/support/rt_guard.cpp) that counts
# such calls made inside its process callback, while it plays notes, bends and
# controllers at 48 kHz on a private dummy JACK server, rendering the engine there
# (TINKERTONE_JACK_STREAM=direct, the default) or playing the line-out's stream
# through the resampler (lineout); one controller is learned (kept in the settings
# file) and moves oscillator 1's pan, and the computer keyboard plays a note.
#   jack_rt_guard_test.sh PROGRAM PROBE GUARD_LIBRARY
set -euo pipefail
program=${1:?usage: jack_rt_guard_test.sh PROGRAM PROBE GUARD_LIBRARY}
probe=${2:?}
guard=${3?}
here=$(cd "$(dirname "$0")" && pwd)
rate=48000
for tool in jackd jack_wait jack_lsp Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "FAIL: this test needs $tool" >&2; exit 1; }
done

work=$(mktemp -d /tmp/tinkertone-rt-guard.XXXXXX)
jackd_pid= xvfb_pid= program_pid=
stop() { [[ -n "$1" ]] && kill "$1" 2>/dev/null && wait "$1" 2>/dev/null || true; }
cleanup() {
  stop "$program_pid"
  stop "$jackd_pid"
  stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
die() {
  echo "FAIL: $*" >&2
  cat "$work/program.log" >&2 || true
  echo "--- jackd:" >&2
  cat "$work/jackd.log" >&2 || true
  exit 1
}

# The guard is preloaded ahead of a sanitizer's runtime and hands each call on to it.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/../support/lsan.supp"
export TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}ignore_noninstrumented_modules=1"
export JACK_NO_START_SERVER=1 JACK_NO_AUDIO_RESERVATION=1
export JACK_DEFAULT_SERVER="tinkertone-rt-guard-$$"

jackd -n "$JACK_DEFAULT_SERVER" -t 10000 -d dummy -r "$rate" -p 256 >"$work/jackd.log" 2>&1 &
jackd_pid=$!
for attempt in 1 2 3 4 5; do
  jack_wait -w -t 10 >/dev/null 2>&1 && break
  [[ $attempt -lt 5 ]] && kill -0 "$jackd_pid" 2>/dev/null || { cat "$work/jackd.log" >&2; die "jackd did not start"; }
  sleep 0.2
done

mkdir -p "$work/home" "$work/config/Tallowmere" "$work/runtime" && chmod 700 "$work/runtime"
printf '[MIDI%%20Learn]\ncc20=1044\n' >"$work/config/Tallowmere/Corvane.conf"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x800x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
[[ -s "$work/display" ]] || die "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

env -u WAYLAND_DISPLAY HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
  PULSE_SERVER="unix:$work/no-sound-server" QT_QPA_PLATFORM=xcb TINKERTONE_CONNECT_OUTPUTS=false \
  TINKERTONE_RT_GUARD_REPORT="$work/report" LD_PRELOAD="$guard" \
  "$program" --block-frames 128 >"$work/program.log" 2>&1 &
program_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tinkertone$' | head -n 1) ||
  die "no window titled Tinkertone appeared"
geometry=$(xdotool getwindowgeometry --shell "$window")
width=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
height=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
xdotool mousemove --window "$window" $((545 * width / 612)) $(((152 + 11) * height / 194)) click 1  # Start

# The test changed the sound and saved nothing: an ending asks Save, Discard or Cancel
# first (a box titled with the application's name); the test discards.
discard_if_asked() {
  local box
  box=$(timeout 5 xdotool search --sync --onlyvisible --name '^Corvane$' 2>/dev/null | head -n 1) || true
  [[ -n "$box" ]] && xdotool windowfocus --sync "$box" key alt+d || true
}

# Notes, legato, bend, controllers, a running-status and a truncated message, a reset.
cat >"$work/script" <<'END'
0.10 90 45 64
0.40 90 48 32
0.60 80 48 00
0.80 e0 7f 7f
0.90 e0 00 40
1.00 b0 07 40
1.10 b0 01 7f
1.15 b0 14 00
1.20 45 00
1.30 90
1.40 ff
1.50 90 3c 7f
1.80 b0 7b 00
END
"$probe" probe "$work/script" "$work/rec.wav" 2.2 Tinkertone:out_1 Tinkertone:out_2 Tinkertone:midi_in \
  >/dev/null || die "the probe did not record"
peak=$("$here/jack_sound.py" "$work/rec.wav" peak 0.2 1.8)
python3 -c "raise SystemExit(0 if $peak > 0.05 else 1)" || die "the program played nothing (peak $peak)"
# The learned controller took oscillator 1 (alone on the right) to the left end.
right=$("$here/jack_sound.py" "$work/rec.wav" rms 2 0.2 0.35)
moved=$("$here/jack_sound.py" "$work/rec.wav" rms 2 1.6 1.78)
python3 -c "raise SystemExit(0 if $right > 0.02 and $moved < 0.002 else 1)" ||
  die "the learned controller did not move the pan (right channel rms $right before, $moved after)"

# A note from the computer keyboard (Ctrl+K turns it on; Z is note 60), through the
# keyboard's queue into the same guarded callback: after the script's all notes off,
# only the key sounds.
xdotool windowfocus --sync "$window" key ctrl+k
timeout 20 xdotool search --sync --onlyvisible --name 'keyboard plays notes' >/dev/null ||
  die "Ctrl+K did not turn the computer keyboard on"
: >"$work/none.script"
xdotool keydown z
"$probe" probe "$work/none.script" "$work/key.wav" 0.8 Tinkertone:out_1 Tinkertone:out_2 Tinkertone:midi_in \
  >/dev/null || die "the probe did not record the key"
xdotool keyup z
key=$("$here/jack_sound.py" "$work/key.wav" peak 0.4 0.8)
python3 -c "raise SystemExit(0 if $key > 0.05 else 1)" || die "the key Z played nothing (peak $key)"

# Stop, and end the server before the program: under ThreadSanitizer, a program that
# exits while its JACK client's thread still runs inside the (uninstrumented) JACK
# library is reported with "finished with ignores enabled". Stopped, the program
# reports no lost device.
xdotool mousemove --window "$window" $((588 * width / 612)) $(((152 + 11) * height / 194)) click 1  # Stop
threads=$(ls "/proc/$program_pid/task" | wc -l)
stop "$jackd_pid"
jackd_pid=
# The JACK client's thread ends once the program has seen the server go.
for _ in $(seq 200); do [[ $(ls "/proc/$program_pid/task" | wc -l) -lt $threads ]] && break; sleep 0.05; done
xdotool windowfocus --sync "$window" key Escape || true
discard_if_asked
for _ in $(seq 200); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.05; done
status=0
wait "$program_pid" || status=$?
program_pid=
[[ $status -eq 0 ]] || die "the program ended with status $status"
[[ -s "$work/report" ]] || die "the guard wrote no report"
cycles=$(sed -n 's/^cycles //p' "$work/report")
[[ ${cycles:-0} -ge 100 ]] || die "the guard saw only ${cycles:-0} process cycles"
if [[ $(wc -l <"$work/report") -ne 1 ]]; then
  echo "FAIL: calls made inside the JACK process callback over $cycles cycles:" >&2
  sed 1d "$work/report" >&2
  exit 1
fi
echo "JACK process callback: $cycles cycles, no allocation, lock or system call"
