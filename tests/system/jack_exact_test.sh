#!/usr/bin/env bash
# The engine rendered in JACK's own cycle gives the renderer's bits: a private JACK
# server with the dummy driver (at 48000 Hz and 256-frame periods), the real program
# on a private X server (direct stream, a test seed, oscillator 1 on Noise), and a
# probe client that sends notes at known frames while it records the outputs as
# floats. The recording, aligned on its first onset, must equal
#   tinkertone-render --format f32 --frames PERIOD sample-rate=RATE ...
# with the same items at the same frames (--at), sample for sample. Then Stop gives
# exact silence while MIDI still reaches the note rules, and the next Start plays
# the note that MIDI left held.
#   with-private-x.sh with-private-jack.sh --rate 48000 --period 256 jack_exact_test.sh PROGRAM RENDERER PROBE
set -euo pipefail
program=${1:?usage: jack_exact_test.sh PROGRAM RENDERER PROBE}
renderer=${2:?}
probe=${3:?}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/session.sh"
needs jack_lsp jack_samplerate jack_bufsize xdotool python3
needs_private_x
needs_private_jack
seed=7
rate=$(jack_samplerate)
period=$(jack_bufsize)

work=$(mktemp -d /tmp/tinkertone-jack-exact.XXXXXX)
program_pid= probe_pid=
cleanup() {
  stop "$probe_pid"
  stop "$program_pid"
  [[ -n "${TINKERTONE_KEEP_TEST_FILES:-}" ]] && echo "kept $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT
die() {
  echo "FAIL: $*" >&2
  echo "--- program output ---" >&2
  cat "$work/program.log" >&2 || true
  exit 1
}

start_panel_program TINKERTONE_JACK_STREAM=direct TINKERTONE_TEST_SEED=$seed
# A busy server can turn jack_lsp away: ask until all three ports are there.
ports() { jack_lsp 2>/dev/null | grep '^Tinkertone:' | sort | tr '\n' ' '; }
for _ in $(seq 200); do [[ "$(ports)" == "Tinkertone:midi_in Tinkertone:out_1 Tinkertone:out_2 " ]] && break; sleep 0.05; done
[[ "$(ports)" == "Tinkertone:midi_in Tinkertone:out_1 Tinkertone:out_2 " ]] || die "the client has ports '$(ports)'"

# Before Start, while nothing renders: oscillator 1 to Noise, which draws from the seed.
click 142 100

# Notes at known frames of the probe's recording: legato, a bend, a controller, two
# events in one period, and the end of every note.
cat >"$work/notes.script" <<'END'
1.000 90 3c 64   # note 60, velocity 100
1.300 90 43 50   # note 67 on top: legato
1.3001 e0 00 50  # bend up, in the same period
1.700 80 43 00   # back to 60
1.900 b0 07 40   # CC 7 = 64
2.200 80 3c 00   # all notes end
2.500 90 48 7f   # note 72, velocity 127
2.800 b0 7b 00   # all notes off
END
"$probe" probe "$work/notes.script" "$work/rec.f32" 3.2 Tinkertone:out_1 Tinkertone:out_2 \
  Tinkertone:midi_in >"$work/probe.out" 2>"$work/probe.log" &
probe_pid=$!
# The probe prints the rate once it records: Start then, well before the first note.
for _ in $(seq 200); do [[ -s "$work/probe.out" ]] && break; kill -0 "$probe_pid" 2>/dev/null || break; sleep 0.05; done
[[ -s "$work/probe.out" ]] || die "the probe did not start recording: $(cat "$work/probe.log")"
click_start
wait "$probe_pid" || die "the probe did not record: $(cat "$work/probe.log")"
probe_pid=

# The renderer's items at the frames the recording heard them (render_compare.py says how).
python3 "$here/render_compare.py" --work "$work" --renderer "$renderer" --rate "$rate" --period "$period" \
  --seed "$seed" --notes "$work/notes.script" --recording "$work/rec.f32" --item osc1.waveform=noise ||
  die "the recording is not the renderer's"

# Stopped: exact silence, while a note MIDI sends still reaches the note rules.
click_stop
echo "0.050 90 45 64" >"$work/held.script"
for _ in $(seq 20); do
  "$probe" probe "$work/held.script" "$work/stopped.f32" 0.3 Tinkertone:out_1 Tinkertone:out_2 \
    Tinkertone:midi_in >/dev/null 2>"$work/probe.log" || die "the probe did not record while stopped"
  # The Stop click lands between two recordings at the latest.
  python3 -c "
import array, sys
d = array.array('f'); d.frombytes(open('$work/stopped.f32', 'rb').read())
sys.exit(0 if all(x == 0.0 for x in d) else 1)" && break
done
python3 -c "
import array, sys
d = array.array('f'); d.frombytes(open('$work/stopped.f32', 'rb').read())
sys.exit(0 if len(d) > 0 and all(x == 0.0 for x in d) else 1)" || die "stopped, the outputs were not silent"
# Started again: the note MIDI left held sounds at once.
echo "" >"$work/none.script"
"$probe" probe "$work/none.script" "$work/again.f32" 0.6 Tinkertone:out_1 Tinkertone:out_2 \
  Tinkertone:midi_in >"$work/probe.out" 2>"$work/probe.log" &
probe_pid=$!
for _ in $(seq 200); do [[ -s "$work/probe.out" ]] && break; kill -0 "$probe_pid" 2>/dev/null || break; sleep 0.05; done
click_start
wait "$probe_pid" || die "the probe did not record after the second Start"
probe_pid=
peak=$(python3 -c "
import array
d = array.array('f'); d.frombytes(open('$work/again.f32', 'rb').read())
print(max(abs(x) for x in d))")
python3 -c "raise SystemExit(0 if $peak > 0.05 else 1)" ||
  die "after the second Start the note sent while stopped did not sound (peak $peak)"

# Stopped, the program reports no lost sound.
close_after_server
[[ $closed_status -eq 0 ]] || die "the program ended with status $closed_status"
echo "JACK direct at $rate Hz: the renderer's bits, silence while stopped, MIDI kept across Stop and Start"
