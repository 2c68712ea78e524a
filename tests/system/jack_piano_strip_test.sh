#!/usr/bin/env bash
# The piano strip under JACK, as a user sees and plays it: the real program on a
# private dummy JACK server. A note the probe sends over MIDI lights its key on the
# screen (read from the X server, as a screenshot: a screen reader is not told of
# the strip) and its note off puts it out; a mouse button held on a key is heard at
# that key's pitch, through the keyboard's queue on JACK's thread, and its release
# ends the note.
#   with-private-x.sh with-private-jack.sh jack_piano_strip_test.sh PROGRAM PROBE
set -euo pipefail
program=${1:?usage: jack_piano_strip_test.sh PROGRAM PROBE}
probe=${2:?}
here=$(cd "$(dirname "$0")" && pwd)
sound="$here/jack_sound.py"
source "$here/session.sh"
needs xdotool python3
needs_private_x
needs_private_jack

work=$(mktemp -d /tmp/tinkertone-jack-piano-strip.XXXXXX)
program_pid=
cleanup() {
  xdotool mouseup 1 2>/dev/null || true
  stop "$program_pid"
  [[ -n "${TINKERTONE_KEEP_TEST_FILES:-}" ]] && echo "kept $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT


# The strip spans notes 36..84 at x 103..509, y 330..370 dialog units: 29 white keys
# of 14 units. A white key's point lies low, below the black keys.
white_x() {
  local note=$1 whites=0 n
  for ((n = 36; n < note; n++)); do
    case $((n % 12)) in 1 | 3 | 6 | 8 | 10) ;; *) whites=$((whites + 1)) ;; esac
  done
  echo $((103 + whites * 14 + 7))
}
key_y=366
# The window's pixel at dialog units (X, Y), as click() places the mouse.
pixel() { "$here/window_pixel.py" "$window" $(panel_point "$1" "$2"); }
# Waits, ten seconds at most, until the key at dialog units X is lit (yes) or not (no).
key_is() {
  local shown
  for _ in $(seq 200); do
    shown=$(pixel "$2" "$key_y") || return 1
    if [[ $shown == "255 255 255" ]]; then [[ $1 == no ]] && return 0; else [[ $1 == yes ]] && return 0; fi
    sleep 0.05
  done
  return 1
}

start_panel_program
# Sines: oscillator 1 (channel 2) plays the pitch.
click 140 35
click 385 35
click_start
hush
g4=$(white_x 67)
key_is no "$g4" || die "G4 is lit before any note (or the window could not be read)"

# Note 67 from MIDI, held past the probe's recording.
printf '0.10 90 43 64\n' >"$work/on.script"
play on 0.4
key_is yes "$g4" || fail "the probe's note 67 did not light G4: $(pixel "$g4" "$key_y")"
printf '0.05 80 43 00\n' >"$work/off.script"
play off 0.3
key_is no "$g4" || fail "G4 stays lit after its note off: $(pixel "$g4" "$key_y")"

# C5 held down with the mouse, then let go.
c5=$(white_x 72)
xdotool mousemove --window "$window" $(panel_point "$c5" "$key_y") mousedown 1
key_is yes "$c5" || fail "C5 is not lit while the mouse holds it"
printf '' >"$work/held.script"
cp "$work/held.script" "$work/after.script"
play held 1.0
pitch=$("$sound" "$work/held.wav" pitch 2 0.3 0.95)
near "$pitch" 523 3 || fail "the key held with the mouse plays $pitch Hz, wanted C5's 523"
xdotool mouseup 1
key_is no "$c5" || fail "C5 stays lit after the mouse let go"
play after 0.8
quiet=$("$sound" "$work/after.wav" rms 2 0.4 0.75)
near "$quiet" 0 0.002 || fail "the note sounds on after the mouse let go (rms $quiet)"
above "$("$sound" "$work/held.wav" rms 2 0.3 0.95)" 0.02 || fail "the key held with the mouse was not heard"

close_after_server
program_pid=
[[ $closed_status -eq 0 ]] || fail "the program ended with status $closed_status"
[[ $failures -eq 0 ]] || { cat "$work/program.log" >&2; exit 1; }
echo "JACK piano strip: MIDI lit and put out its key; a key held with the mouse sounded at its pitch and ended"
