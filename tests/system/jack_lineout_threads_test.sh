#!/usr/bin/env bash
# Every thread that touches the engine at once, for ThreadSanitizer (in the thread
# build; the others run it as a plain check that sound comes through): the real
# program in JACK's line-out stream, MIDI notes, bends and controllers arriving on
# JACK's process thread for 10 s, the render thread rendering them, and the panel's
# sliders moved by the keyboard and the mouse on the UI thread meanwhile.
#   with-private-x.sh with-private-jack.sh jack_lineout_threads_test.sh PROGRAM PROBE
set -euo pipefail
program=${1:?usage: jack_lineout_threads_test.sh PROGRAM PROBE}
probe=${2:?}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/session.sh"
needs xdotool python3
needs_private_x
needs_private_jack

work=$(mktemp -d /tmp/tinkertone-lineout-threads.XXXXXX)
program_pid= sliders_pid=
trap 'stop "$sliders_pid"; stop "$program_pid"; rm -rf "$work"' EXIT

start_panel_program TINKERTONE_JACK_STREAM=lineout
click_start

# Ten seconds of MIDI, one message every 20 ms: notes held over one another, bends,
# the level, the modulation wheel, and now and then all notes off.
awk 'BEGIN {
  for (i = 0; i < 500; ++i) {
    t = 0.1 + i * 0.02; note = 48 + (i * 7) % 24
    if (i % 5 == 0) printf "%.2f e0 %02x %02x\n", t, (i * 37) % 128, (i * 11) % 128
    else if (i % 5 == 1) printf "%.2f b0 %02x %02x\n", t, (i % 2 ? 7 : 1), 40 + i % 80
    else if (i % 5 == 4) printf "%.2f 80 %02x 40\n", t, note
    else printf "%.2f 90 %02x %02x\n", t, note, 30 + i % 90
    if (i % 97 == 96) printf "%.2f b0 7b 00\n", t
  }
}' >"$work/script"

# The sliders, meanwhile: a click on each (a page towards the pointer), then keys.
# The centres, in dialog units: volume, LFO rate and depth, oscillator 1's PWM rate
# and pan, oscillator 2's level, the pitch.
(
  end=$((SECONDS + 10))
  while ((SECONDS < end)); do
    for item in "588 57" "440 57" "465 57" "75 57" "25 130" "267 57" "240 152"; do
      click $item
      xdotool key --delay 10 Up Up Down Page_Up Page_Down Down
    done
  done
) &
sliders_pid=$!

"$probe" probe "$work/script" "$work/rec.wav" 10.5 Tinkertone:out_1 Tinkertone:out_2 Tinkertone:midi_in \
  >/dev/null || die "the probe did not record"
wait "$sliders_pid" || die "moving the sliders failed"
sliders_pid=
peak=$("$here/jack_sound.py" "$work/rec.wav" peak 0.5 10)
python3 -c "raise SystemExit(0 if $peak > 0.02 else 1)" || die "the program played nothing (peak $peak)"

close_after_server
grep -q "ThreadSanitizer\|AddressSanitizer\|runtime error" "$work/program.log" && die "a sanitizer reported"
[[ $closed_status -eq 0 ]] || die "the program ended with status $closed_status"
echo "10 s of MIDI into the line-out stream while the sliders moved: peak $peak, no report"
