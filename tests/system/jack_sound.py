#!/usr/bin/env python3
"""Measures a stereo 16-bit recording for the JACK system test and the latency bench.

  jack_sound.py WAV pitch CHANNEL T0 T1     -> Hz: the median over 50 ms pieces of
                                               interpolated rising zero crossings
  jack_sound.py WAV edges CHANNEL T0 T1     -> Hz of a pulse wave: its rising edges
                                               through the top quarter of its swing,
                                               back below the bottom quarter between
  jack_sound.py WAV rms CHANNEL T0 T1       -> root mean square, full scale 1
  jack_sound.py WAV onsets [MIN_GAP]        -> times (s) where sound starts after silence
  jack_sound.py WAV peak T0 T1              -> largest magnitude on either channel
  jack_sound.py WAV first T0 T1             -> first time in T0..T1 with sound, or -1
Channels are numbered 1 and 2; times are seconds from the recording's start.
"""
import struct
import sys
import wave

SILENCE = 200 / 32768.0  # below an 8-bit step of the line-out


def load(path):
    with wave.open(path, "rb") as w:
        assert w.getnchannels() == 2 and w.getsampwidth() == 2, "want 16-bit stereo"
        rate = w.getframerate()
        raw = w.readframes(w.getnframes())
    data = struct.unpack("<%dh" % (len(raw) // 2), raw)
    return rate, [[x / 32768.0 for x in data[0::2]], [x / 32768.0 for x in data[1::2]]]


def span(rate, samples, t0, t1):
    return samples[max(0, int(t0 * rate)):min(len(samples), int(t1 * rate))]


def pitch(rate, samples):
    if not samples:  # the window lies past the recording's end: no pitch to read
        return 0.0
    mean = sum(samples) / len(samples)
    crossings = []
    for i in range(1, len(samples)):
        a, b = samples[i - 1] - mean, samples[i] - mean
        if a < 0 <= b:
            crossings.append(i - 1 + a / (a - b))
    if len(crossings) < 3:
        return 0.0
    return (len(crossings) - 1) * rate / (crossings[-1] - crossings[0])


def median_pitch(rate, samples):
    """A dropout on a loaded machine spoils one piece, not the answer."""
    piece = int(0.05 * rate)
    found = sorted(pitch(rate, samples[i:i + piece]) for i in range(0, len(samples) - piece + 1, piece))
    if not found:
        return pitch(rate, samples)
    return found[len(found) // 2]


def edges(rate, samples):
    """A narrow pulse's ringing crosses its mean several times a period; its swing
    from bottom to top happens once."""
    if not samples or max(samples) - min(samples) < 1e-3:
        return 0.0
    low, high = min(samples), max(samples)
    up, down = low + 0.75 * (high - low), low + 0.25 * (high - low)
    above, rises = samples[0] >= up, []
    for i, x in enumerate(samples):
        if not above and x >= up:
            above = True
            rises.append(i)
        elif above and x <= down:
            above = False
    if len(rises) < 3:
        return 0.0
    return (len(rises) - 1) * rate / (rises[-1] - rises[0])


def rms(samples):
    mean = sum(samples) / len(samples)
    return (sum((x - mean) ** 2 for x in samples) / len(samples)) ** 0.5


def onsets(rate, channels, min_gap):
    """Starts of sound after at least min_gap seconds of silence on both channels.
    The recording's own start counts as sound: a note already playing when the
    recorder began (it may start late on a loaded machine) is not an onset."""
    found, quiet = [], int(min_gap * rate)
    last_loud = 0
    for i in range(len(channels[0])):
        if abs(channels[0][i]) > SILENCE or abs(channels[1][i]) > SILENCE:
            if i - last_loud > quiet:
                found.append(i / rate)
            last_loud = i
    return found


def main(argv):
    rate, channels = load(argv[1])
    what = argv[2]
    if what in ("pitch", "edges", "rms"):
        samples = span(rate, channels[int(argv[3]) - 1], float(argv[4]), float(argv[5]))
        if what == "pitch":
            print("%.3f" % median_pitch(rate, samples))
        elif what == "edges":
            print("%.3f" % edges(rate, samples))
        else:
            print("%.5f" % rms(samples))
    elif what == "onsets":
        print(" ".join("%.4f" % t for t in onsets(rate, channels, float(argv[3]) if len(argv) > 3 else 0.05)))
    elif what == "peak":
        t0, t1 = float(argv[3]), float(argv[4])
        print("%.5f" % max(max((abs(x) for x in span(rate, c, t0, t1)), default=0.0) for c in channels))
    elif what == "first":
        t0, t1 = float(argv[3]), float(argv[4])
        start = int(t0 * rate)
        for i in range(start, min(len(channels[0]), int(t1 * rate))):
            if abs(channels[0][i]) > SILENCE or abs(channels[1][i]) > SILENCE:
                print("%.5f" % (i / rate))
                return
        print("-1")
    else:
        sys.exit("unknown measurement " + what)


if __name__ == "__main__":
    main(sys.argv)
