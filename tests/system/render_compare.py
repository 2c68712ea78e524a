#!/usr/bin/env python3
"""A recording of the program's outputs in JACK's cycle against the renderer, bit for bit.

The notes script has one MIDI message a line: the recording's second, then its
bytes in hex. The first rendered period starts one frame before the recording's
first onset (a classic glide from silence makes frame 0 silent; a voice of the pool
sounds from its note's frame), and a message the probe sent at recording frame e is
heard from recording frame e + one period (the probe and the program feed each
other, so one of the two hops waits a period), that is in period (e + P - S) / P of
the render at frame e mod P. --option and --item give the sound: the renderer's
options (e.g. --preset FILE) and items before the notes.
"""
import argparse, array, subprocess, sys

parser = argparse.ArgumentParser()
for name in ("work", "renderer", "rate", "period", "seed", "notes", "recording"):
    parser.add_argument("--" + name, required=True)
parser.add_argument("--option", action="append", default=[])
parser.add_argument("--item", action="append", default=[])
given = parser.parse_args()
work, renderer, seed = given.work, given.renderer, given.seed
rate, period = int(given.rate), int(given.period)

def floats(path):
    data = array.array("f")
    with open(path, "rb") as f:
        raw = f.read()
    if raw[:4] == b"RIFF":  # the renderer's float WAVE: its data chunk
        at = raw.index(b"data") + 8
        raw = raw[at:at + int.from_bytes(raw[at - 4:at], "little")]
    data.frombytes(raw)
    return data

rec = floats(given.recording)
frames = len(rec) // 2
first = next((i for i in range(frames) if rec[2 * i] != 0.0 or rec[2 * i + 1] != 0.0), None)
if first is None:
    sys.exit("the recording is silent")

events = []
for line in open(given.notes):
    fields = line.split("#")[0].split()
    if fields:
        events.append((round(float(fields[0]) * rate), fields[1:]))

def items(start):
    args = (["--format", "f32", "--frames", str(period), "--seed", seed, "-o", work + "/render.wav"]
            + given.option + ["sample-rate=%d" % rate] + given.item)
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
