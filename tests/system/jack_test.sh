#!/usr/bin/env bash
# The real program as a JACK client: on a private JACK server and a private X server,
# MIDI from jack_midiseq and from the test's own probe client, which also records the
# program's outputs. Checks the ports before Start and after Stop, pitch (both
# channels), silence, level by velocity and CC 7, a bend and its return, full scale
# at most, onsets as scheduled, legato, and that a server that dies while playing
# neither hangs nor crashes the program.
#   with-private-x.sh with-private-jack.sh --rate RATE jack_test.sh PROGRAM PROBE
#   with-private-pipewire.sh --jack with-private-x.sh jack_test.sh PROGRAM PROBE
# On PipeWire's JACK layer the server's death is not tried: it would end the whole
# stack the wrapper owns.
set -euo pipefail
program=${1:?usage: jack_test.sh PROGRAM PROBE}
probe=${2:?}
here=$(cd "$(dirname "$0")" && pwd)
sound="$here/jack_sound.py"
source "$here/session.sh"
launcher=/usr/libexec/at-spi-bus-launcher
needs jack_wait jack_lsp jack_connect jack_midiseq jack_samplerate jack_bufsize xdotool python3 dbus-daemon gdbus $launcher
needs_private_x
needs_private_jack
# With jackd of its own the test can let the server die and start it again.
own_server=${TINKERTONE_JACK_DIR:+1}

work=$(mktemp -d /tmp/tinkertone-jack.XXXXXX)
program_pid= seq_pid= watch_pid= launcher_pid= bus_pid=
cleanup() {
  stop "$watch_pid"
  stop "$seq_pid"
  stop "$program_pid"
  stop "$launcher_pid"
  [[ -n "$bus_pid" ]] && kill "$bus_pid" 2>/dev/null || true
  [[ -n "${TINKERTONE_KEEP_TEST_FILES:-}" ]] && echo "kept $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT

# near VALUE EXPECTED TOLERANCE, each a number or an arithmetic expression

rate=$(jack_samplerate)
period=$(jack_bufsize)
# The first physical playback port: system:playback_1 on jackd, the null sink's on PipeWire.
playback=$(jack_lsp -p | awk '/^[^\t]/ { name = $0 } /properties: input,physical/ { print name; exit }')
mkdir -p "$work/home" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"

# The panel's pitch readout is read from outside as a screen reader reads it: a
# private session bus with its accessibility bus, and Qt's bridge to it always on.
dbus-daemon --session --fork --nopidfile --address="unix:path=$work/bus" --print-pid=3 3>"$work/bus.pid" ||
  { echo "FAIL: no private session bus" >&2; exit 1; }
bus_pid=$(cat "$work/bus.pid")
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus"
HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" "$launcher" --launch-immediately >"$work/atspi.log" 2>&1 &
launcher_pid=$!

# No PortAudio fallback may play anywhere: the sound server named does not exist.
env HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
  PULSE_SERVER="unix:$work/no-sound-server" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
  "$program" >"$work/program.log" 2>&1 &
program_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tinkertone$' | head -n 1) ||
  { echo "FAIL: no window titled Tinkertone appeared" >&2; cat "$work/program.log" >&2; exit 1; }


# A server lost while playing is reported once, in the application's message box;
# the user answers it, and the panel is back at Stopped.
answer_lost_box() {
  local box
  box=$(timeout 20 xdotool search --sync --onlyvisible --name '^Corvane$' | head -n 1) || true
  if [[ -z "$box" ]]; then
    fail "no message box reported the lost server"
    return
  fi
  xdotool windowfocus --sync "$box" key Return || true
  for _ in $(seq 100); do xdotool search --onlyvisible --name '^Corvane$' >/dev/null 2>&1 || break; sleep 0.05; done
}

[[ "$(ports)" == "$wanted_ports" ]] || fail "before Start the client has ports '$(ports)'"

# Sines make pitch and level plain: oscillator 1 (channel 2) plays the pitch,
# oscillator 2 (channel 1) the pitch plus the start detune of 2 Hz.
click 140 35
click 385 35
click_start
for _ in $(seq 100); do jack_lsp -c Tinkertone:out_1 | grep -qxF "   $playback" && break; sleep 0.05; done
lsp -c Tinkertone:out_1 | grep -qxF "   $playback" || fail "out_1 was not connected to the playback port $playback"

# The panel's start-up note ends by all notes off, sent again by a new probe until
# the note is heard to end: on PipeWire the first message of a new probe once did
# not reach the program (the note still sounded half a second later), though the
# recording ran from the probe's first cycle.
printf '0.00 b0 7b 00\n' >"$work/hush.script"
hushed=
for _ in $(seq 20); do
  "$probe" probe "$work/hush.script" "$work/hush.wav" 0.6 Tinkertone:out_1 Tinkertone:out_2 \
    Tinkertone:midi_in >/dev/null || break
  near "$("$sound" "$work/hush.wav" peak 0.5 0.6)" 0 0.006 && { hushed=1; break; }
done
[[ -n "$hushed" ]] || fail "all notes off did not end the start-up note"

# --- Notes, level, bend: the probe's own messages on its own time base.
cat >"$work/notes.script" <<'END'
0.00 b0 7b 00   # all notes off, as a sequence begins
0.80 90 45 64   # note 69, velocity 100
1.90 80 45 00
2.80 90 48 32   # note 72, velocity 50
3.70 b0 07 40   # CC 7 = 64
4.50 b0 07 7f
4.50 e0 7f 7f   # bend fully up
5.40 e0 00 40   # centred
6.30 80 48 00
END
"$here/panel_readout.py" watch 60 >"$work/readout.txt" 2>"$work/readout.log" &
watch_pid=$!
for _ in $(seq 600); do grep -q '^ready$' "$work/readout.txt" && break; kill -0 "$watch_pid" 2>/dev/null || break; sleep 0.05; done
grep -q '^ready$' "$work/readout.txt" || fail "the panel's readout was not found over AT-SPI: $(cat "$work/readout.log")"
"$probe" probe "$work/notes.script" "$work/notes.wav" 7.2 Tinkertone:out_1 Tinkertone:out_2 \
  Tinkertone:midi_in >/dev/null || fail "the probe did not record"
# The readout followed the notes and the bend, in order (the start-up note is 440 Hz too).
readings_in_order() {
  local wanted=("440 Hz" "523 Hz" "587 Hz" "523 Hz") i=0 reading
  while read -r reading; do
    [[ $i -lt ${#wanted[@]} && "$reading" == "${wanted[i]}" ]] && i=$((i + 1))
  done < <(sed 1d "$work/readout.txt")
  [[ $i -eq ${#wanted[@]} ]]
}
for _ in $(seq 200); do readings_in_order && break; kill -0 "$watch_pid" 2>/dev/null || break; sleep 0.05; done
stop "$watch_pid"
watch_pid=
readings_in_order ||
  fail "the panel's readout showed '$(sed 1d "$work/readout.txt" | tr '\n' ',')', wanted 440, 523, 587, 523 Hz in order"
# The status line, read the same way, says where the sound goes while it plays.
if [[ "${TINKERTONE_JACK_STREAM:-direct}" == direct ]]; then
  wanted_status="JACK, $rate Hz, direct"
elif [[ $rate -eq 22050 ]]; then
  wanted_status="JACK line-out, 22050 Hz 8-bit"
else
  wanted_status="JACK line-out, 22050 Hz 8-bit, resampled to $rate Hz"
fi
status=$("$here/panel_readout.py" status 0.1 2>"$work/status.log" | sed -n 2p)
[[ "$status" == "$wanted_status; MIDI omni, bend range 2 semitones" ]] ||
  fail "the panel's status line read '$status', wanted '$wanted_status; MIDI omni, bend range 2 semitones'"
w="$work/notes.wav"
# Three blocks, the JACK period and the glide at most: every window starts 0.4 s after its event.
check_pitch() {  # CHANNEL T0 T1 HZ
  local hz
  hz=$("$sound" "$w" pitch "$1" "$2" "$3")
  near "$hz" "$4" 1 || fail "channel $1 at $2..$3 s: $hz Hz, wanted $4 Hz"
}
check_pitch 2 1.3 1.8 440
check_pitch 1 1.3 1.8 442
check_pitch 2 3.3 3.6 523
check_pitch 1 3.3 3.6 525
check_pitch 2 4.9 5.3 587
check_pitch 1 4.9 5.3 589
check_pitch 2 5.8 6.2 523
for quiet in "0.5 0.75" "2.3 2.7" "6.7 7.2"; do
  peak=$("$sound" "$w" peak $quiet)
  near "$peak" 0 0.006 || fail "not silent at $quiet s after a note off (peak $peak)"
done
loud=$("$sound" "$w" rms 2 1.3 1.8)
soft=$("$sound" "$w" rms 2 3.3 3.6)
scaled=$("$sound" "$w" rms 2 4.1 4.4)
near "$soft / $loud" "50 / 100" 0.02 || fail "velocity 50 against 100 gave levels $soft and $loud"
near "$scaled / $soft" "64 / 127" 0.02 || fail "CC 7 = 64 gave level $scaled from $soft"

# --- A loud high note: nothing past full scale reaches the ports in either stream
# (the line-out's resampler rings to about 1.009 on this sine before its clamp).
printf '0.00 b0 7b 00\n0.10 90 6c 7f\n0.60 80 6c 00\n' >"$work/loud.script"
"$probe" probe "$work/loud.script" "$work/loud.f32" 0.7 Tinkertone:out_1 Tinkertone:out_2 \
  Tinkertone:midi_in >/dev/null || fail "the probe did not record the loud note"
loudest=$(python3 -c "
import array
d = array.array('f'); d.frombytes(open('$work/loud.f32', 'rb').read())
print(max(abs(x) for x in d))")
python3 -c "raise SystemExit(0 if 0.9 < $loudest <= 1.0 else 1)" ||
  fail "a velocity-127 note 108 peaked at $loudest on the outputs, wanted above 0.9 and at most 1.0"

# --- Timing and legato from jack_midiseq (velocity 64, looping every 4 s):
# note 60 for 1 s, then 67 from 1.5 s held 2 s, with 64 on top from 2.0 s to 2.6 s.
# It plays before the recording starts: wherever in the loop the recording begins, an
# onset of note 60 follows within 4 s and the whole loop after it within 8 s.
loop=$((4 * rate))
jack_midiseq seq "$loop" 0 60 "$rate" $((3 * rate / 2)) 67 $((2 * rate)) $((2 * rate)) 64 $((6 * rate / 10)) \
  >/dev/null 2>&1 &
seq_pid=$!
for _ in $(seq 200); do lsp | grep -q '^seq:out' && break; sleep 0.05; done
jack_connect seq:out Tinkertone:midi_in || fail "cannot connect jack_midiseq"
: >"$work/seq.script"
"$probe" probe "$work/seq.script" "$work/seq.wav" 8 Tinkertone:out_1 Tinkertone:out_2 \
  Tinkertone:midi_in >/dev/null || fail "the probe did not record the sequence"
stop "$seq_pid"
seq_pid=
w="$work/seq.wav"
read -r -a starts <<<"$("$sound" "$w" onsets 0.2)"
# A note is heard from the next block rendered, a block and a period at most off. In
# the line-out stream the render thread hears of a free buffer only after the period
# that freed it, when the JACK device's callback thread next looks (four times a
# block): a quarter block and a period more.
slack="2048 / 22050 + $period / $rate"
[[ "${TINKERTONE_JACK_STREAM:-direct}" == lineout ]] && slack="1.25 * 2048 / 22050 + 2 * $period / $rate"
block=$(python3 -c "print($slack)")
if [[ ${#starts[@]} -lt 3 ]]; then
  fail "the sequence gave onsets '${starts[*]}', wanted two per loop"
else
  # Onsets fall at 0 and 1.5 s in the loop, that much at most off.
  first=${starts[0]}
  for t in "${starts[@]:1}"; do
    python3 -c "
d = ($t - $first) % 4.0
ok = min(abs(d - x) for x in (0.0, 1.5, 2.5, 4.0)) <= $block
raise SystemExit(0 if ok else 1)" || fail "onset at $t s is not where it was scheduled (first at $first s)"
  done
  # The loop's 60 is the onset followed by 1.5 s to the next one.
  for ((i = 0; i + 1 < ${#starts[@]}; ++i)); do
    if near "${starts[i + 1]} - ${starts[i]}" 1.5 "$block"; then
      t=${starts[i]}
      at() { python3 -c "print($t + $1)"; }
      check_pitch 2 "$(at 0.2)" "$(at 0.9)" 261
      check_pitch 2 "$(at 1.75)" "$(at 1.97)" 391
      check_pitch 2 "$(at 2.22)" "$(at 2.55)" 329
      # legato: back to the held 67, without a gap
      check_pitch 2 "$(at 2.82)" "$(at 3.4)" 391
      low=$("$sound" "$w" peak "$(at 2.5)" "$(at 2.8)")
      python3 -c "raise SystemExit(0 if $low > 0.05 else 1)" || fail "legato return fell silent ($low)"
      break
    fi
    [[ $i -eq $((${#starts[@]} - 2)) ]] && fail "no pair of onsets 1.5 s apart in '${starts[*]}'"
  done
fi

click_stop
sleep 0.3
[[ "$(ports)" == "$wanted_ports" ]] || fail "after Stop the client has ports '$(ports)'"

# --- The server goes away while playing: the program neither hangs nor crashes,
# it says so once and stops, and the next Start finds a new server.
if [[ -n "$own_server" ]]; then
  click_start
  sleep 0.5
  jack_server --stop
  answer_lost_box
  kill -0 "$program_pid" 2>/dev/null || fail "the program died with the JACK server"
  jack_server --start
  click_start
  for _ in $(seq 100); do [[ "$(ports)" == "$wanted_ports" ]] && break; sleep 0.1; done
  [[ "$(ports)" == "$wanted_ports" ]] || fail "after a new server and Start the client has ports '$(ports)'"
  jack_server --stop
  answer_lost_box
  checked="the panel's readout and the server's death"
else
  echo "PipeWire: the server's death is not tried here (the runs on jackd try it)"
  checked="the panel's readout"
fi

# --- Escape still ends the program (the test changed the sound and discards it).
if close_panel "$window" "$program_pid"; then
  program_pid=
  [[ $closed_status -eq 0 ]] || fail "the program ended with status $closed_status"
else
  fail "Escape did not end the program within 10 s"
fi

if [[ $failures -ne 0 ]]; then
  echo "--- program output ---" >&2
  cat "$work/program.log" >&2 || true
  exit 1
fi
echo "JACK at $rate Hz, $period-frame periods (${TINKERTONE_JACK_STREAM:-direct} stream): ports, pitch, silence, levels, bend, onsets, legato, $checked as expected"
