#!/usr/bin/env bash
# The JACK process callback allocates nothing, takes no lock and makes no system call:
# the real program runs with a preloaded guard (tests/support/rt_guard.cpp) that counts
# such calls made inside its process callback, while it plays notes, bends and
# controllers at 48 kHz on a private dummy JACK server, rendering the engine there
# (TINKERTONE_JACK_STREAM=direct, the default) or playing the line-out's stream
# through the resampler (lineout); one controller is learned (kept in the settings
# file) and moves oscillator 1's pan, and the computer keyboard plays a note.
#   with-private-x.sh with-private-jack.sh jack_rt_guard_test.sh PROGRAM PROBE GUARD_LIBRARY
set -euo pipefail
program=${1:?usage: jack_rt_guard_test.sh PROGRAM PROBE GUARD_LIBRARY}
probe=${2:?}
guard=${3?}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/session.sh"
needs jack_lsp xdotool python3
needs_private_x
needs_private_jack

work=$(mktemp -d /tmp/tinkertone-rt-guard.XXXXXX)
program_pid=
cleanup() {
  stop "$program_pid"
  rm -rf "$work"
}
trap cleanup EXIT
die() {
  echo "FAIL: $*" >&2
  cat "$work/program.log" >&2 || true
  echo "--- jackd:" >&2
  cat "$TINKERTONE_JACK_DIR/jackd.log" >&2 || true
  exit 1
}

# The guard is preloaded ahead of a sanitizer's runtime and hands each call on to it.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

mkdir -p "$work/config/Tallowmere"
printf '[MIDI%%20Learn]\ncc20=1044\n' >"$work/config/Tallowmere/Corvane.conf"

start_panel_program TINKERTONE_RT_GUARD_REPORT="$work/report" LD_PRELOAD="$guard" -- --block-frames 128
click_start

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

# Stopped, the program reports no lost device.
close_after_server
[[ $closed_status -eq 0 ]] || die "the program ended with status $closed_status"
[[ -s "$work/report" ]] || die "the guard wrote no report"
cycles=$(sed -n 's/^cycles //p' "$work/report")
[[ ${cycles:-0} -ge 100 ]] || die "the guard saw only ${cycles:-0} process cycles"
if [[ $(wc -l <"$work/report") -ne 1 ]]; then
  echo "FAIL: calls made inside the JACK process callback over $cycles cycles:" >&2
  sed 1d "$work/report" >&2
  exit 1
fi
echo "JACK process callback: $cycles cycles, no allocation, lock or system call"
