#!/usr/bin/env bash
# The MIDI menu under JACK, as a user works it: the real program on a private dummy
# JACK server, its menus driven from the keyboard. With a client open the menu's
# changes and Panic reach the note rules through the keyboard's queue, on JACK's
# thread: Panic ends a note held with the pedal down, Bend Range > 12 bends a note
# by an octave, and Channel > 2 leaves channel 1 unheard. Each choice is in the
# settings file before the probe plays, and the file's line is what the test waits
# for; Panic, chosen before the bend range, is queued before it. Last, the channel
# and Panic are chosen while the probe plays a dense stream on two channels, so that
# the user-interface thread queues while JACK's thread runs the rules (the thread
# build's sanitizer watches both), and the choice holds afterwards.
#   with-private-x.sh with-private-jack.sh jack_midi_menu_test.sh PROGRAM PROBE
set -euo pipefail
program=${1:?usage: jack_midi_menu_test.sh PROGRAM PROBE}
probe=${2:?}
here=$(cd "$(dirname "$0")" && pwd)
sound="$here/jack_sound.py"
source "$here/session.sh"
needs xdotool python3
needs_private_x
needs_private_jack

work=$(mktemp -d /tmp/tinkertone-jack-midi-menu.XXXXXX)
program_pid= stream_pid=
cleanup() {
  stop "$stream_pid"
  stop "$program_pid"
  [[ -n "${TINKERTONE_KEEP_TEST_FILES:-}" ]] && echo "kept $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT

settings="$work/config/Tallowmere/Corvane.conf"
# Waits until the settings file holds the line, ten seconds at most.
kept() {
  for _ in $(seq 200); do grep -qx "$1" "$settings" 2>/dev/null && return 0; sleep 0.05; done
  return 1
}
# Keys to the panel, one at a time: each opens or moves in a menu the next one needs.
keys() {
  local key
  xdotool windowfocus --sync "$window"
  for key in "$@"; do
    xdotool key --clearmodifiers "$key"
    sleep 0.1
  done
}

start_panel_program
# Sines: oscillator 1 (channel 2) plays the pitch.
click 140 35
click 385 35
click_start
hush

# A note held with the pedal down, left sounding.
cat >"$work/held.script" <<'END'
0.05 b0 40 7f   # pedal down
0.10 90 39 64   # note 57, 220 Hz, never released
END
play held 0.8
held=$("$sound" "$work/held.wav" rms 2 0.4 0.75)
above "$held" 0.02 || fail "the held note did not sound (rms $held)"

# MIDI > Panic by its shortcut, then MIDI > Bend Range > 12 (the bar's third menu,
# its second item, the eighth range).
keys ctrl+shift+p
keys F10 Right Right Down Right Down Down Down Down Down Down Down Return
kept bend_range=12 || die "Bend Range > 12 did not reach the settings file: $(cat "$settings" 2>&1)"
cat >"$work/bent.script" <<'END'
0.50 90 39 64   # note 57 again
0.50 e0 7f 7f   # bent fully up
END
play bent 1.2
quiet=$("$sound" "$work/bent.wav" rms 2 0.05 0.45)
near "$quiet" 0 0.002 || fail "after Panic the held note still sounds (rms $quiet)"
bent=$("$sound" "$work/bent.wav" pitch 2 0.7 1.15)
near "$bent" 440 3 || fail "with a bend range of 12 the bent note is at $bent Hz, wanted 440"

# MIDI > Channel > 2: channel 1's note is not heard, channel 2's is.
keys F10 Right Right Right Down Down Return
kept channel=2 || die "Channel > 2 did not reach the settings file: $(cat "$settings" 2>&1)"
cat >"$work/channel.script" <<'END'
0.10 90 48 64   # channel 1
0.50 80 48 00
0.60 91 45 64   # channel 2, note 69
END
play channel 1.0
unheard=$("$sound" "$work/channel.wav" rms 2 0.15 0.5)
heard=$("$sound" "$work/channel.wav" rms 2 0.7 0.95)
near "$unheard" 0 0.002 || fail "channel 1 is still heard on channel 2 (rms $unheard)"
above "$heard" 0.02 || fail "channel 2's note was not heard (rms $heard)"

# While MIDI plays: a note on channel 1 or 2 every 10 ms for three seconds, and in
# its midst MIDI > Channel > Omni and Panic.
python3 -c "
for i in range(300):
    t, ch, n = 0.05 + i * 0.01, i % 2, 50 + i % 24
    print('%.3f %x %02x 64' % (t, 0x90 | ch, n))
    print('%.3f %x %02x 00' % (t + 0.005, 0x80 | ch, n))
" >"$work/stream.script"
"$probe" probe "$work/stream.script" "$work/stream.wav" 3.2 Tinkertone:out_1 Tinkertone:out_2 Tinkertone:midi_in \
  >"$work/stream.out" 2>"$work/stream.log" &
stream_pid=$!
for _ in $(seq 200); do [[ -s "$work/stream.out" ]] && break; kill -0 "$stream_pid" 2>/dev/null || break; sleep 0.05; done
keys F10 Right Right Right Return
keys ctrl+shift+p
wait "$stream_pid" || die "the probe did not record the stream: $(cat "$work/stream.log")"
stream_pid=
kept channel=omni || die "Channel > Omni did not reach the settings file: $(cat "$settings" 2>&1)"
cat >"$work/omni.script" <<'END'
0.10 94 45 64   # channel 5, heard in omni
END
play omni 0.6
omni=$("$sound" "$work/omni.wav" rms 2 0.3 0.55)
above "$omni" 0.02 || fail "after Channel > Omni a note on channel 5 was not heard (rms $omni)"

close_after_server
program_pid=
[[ $closed_status -eq 0 ]] || fail "the program ended with status $closed_status"
[[ $failures -eq 0 ]] || { cat "$work/program.log" >&2; exit 1; }
echo "JACK MIDI menu: Panic, the bend range and the channel reached the rules on JACK's thread, also while MIDI played"
