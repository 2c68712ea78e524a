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

# The renderer's items from the recording: the first rendered period starts one
# frame before the first onset (the glide from silence makes frame 0 silent), and a
# message the probe sent at recording frame e is heard from recording frame e + one
# period (the probe and the program feed each other, so one of the two hops waits a
# period), that is in period (e + P - S) / P of the render at frame e mod P.
python3 - "$work" "$renderer" "$rate" "$period" "$seed" <<'PY' || die "the recording is not the renderer's"
import array, math, re, subprocess, sys
work, renderer, rate, period, seed = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]

def floats(path):
    data = array.array("f")
    with open(path, "rb") as f:
        raw = f.read()
    if raw[:4] == b"RIFF":  # the renderer's float WAVE: its data chunk
        at = raw.index(b"data") + 8
        raw = raw[at:at + int.from_bytes(raw[at - 4:at], "little")]
    data.frombytes(raw)
    return data

rec = floats(work + "/rec.f32")
frames = len(rec) // 2
first = next((i for i in range(frames) if rec[2 * i] != 0.0 or rec[2 * i + 1] != 0.0), None)
if first is None:
    sys.exit("the recording is silent")

events = []
for line in open(work + "/notes.script"):
    fields = line.split("#")[0].split()
    if fields:
        events.append((round(float(fields[0]) * rate), fields[1:]))

def items(start):
    args = ["--format", "f32", "--frames", str(period), "--seed", seed, "-o", work + "/render.wav",
            "sample-rate=%d" % rate, "osc1.waveform=noise"]
    done = 0  # periods rendered so far
    for e, message in events:
        block, at = (e + period - start) // period, e % period
        if block < 0:
            sys.exit("the first onset (frame %d) came after a note (frame %d): Start was late" % (first, e))
        if block > done:
            args += ["--blocks", str(block - done)]
            done = block
        status, data = int(message[0], 16), [int(b, 16) for b in message[1:]]
        kind = status & 0xF0
        if kind == 0x90:
            item = "note-on=%d:%d" % tuple(data)
        elif kind == 0x80:
            item = "note-off=%d" % data[0]
        elif kind == 0xB0:
            item = "cc=%d:%d" % tuple(data)
        else:
            item = "bend=%d" % (data[0] | data[1] << 7)
        args += ["--at", str(at), item]
    total = (frames - start) // period
    args += ["--blocks", str(total - done)]
    return args, total

# The renderer's own first onset fixes the alignment: S = first - (its first onset).
probe_args, _ = items(first - 1)
subprocess.run([renderer, "--quiet"] + probe_args, check=True)
render = floats(work + "/render.wav")
render_first = next(i for i in range(len(render) // 2) if render[2 * i] != 0.0 or render[2 * i + 1] != 0.0)
start = first - render_first
if start % period != 0:
    sys.exit("the first onset is at frame %d of a period, the renderer's at %d" % (first % period, render_first))
args, total = items(start)
subprocess.run([renderer, "--quiet"] + args, check=True)
render = floats(work + "/render.wav")
got = rec[2 * start:2 * (start + total * period)]
if len(render) != len(got):
    sys.exit("the render has %d samples, the recording %d" % (len(render), len(got)))
a, b = got.tobytes(), render.tobytes()
if a != b:
    differ = [i for i in range(len(got)) if a[4 * i:4 * i + 4] != b[4 * i:4 * i + 4]]
    i = differ[0]
    sys.exit("%d of %d samples differ; the first at frame %d of period %d, channel %d: %r, the renderer %r"
             % (len(differ), len(got), (i // 2) % period, (i // 2) // period, i % 2 + 1, got[i], render[i]))
loud = max(abs(x) for x in got)
if loud < 0.05:
    sys.exit("the notes are nearly silent (peak %g)" % loud)
print("direct: %d periods (%d samples) equal the renderer's, bit for bit" % (total, len(got)))
PY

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
