#!/usr/bin/env python3
"""Times the real program's sound on a private PulseAudio server's null sink, as
bench/portaudio_latency.sh sets it up (DISPLAY, PULSE_SERVER and a running program).

  pulse_timing.py WINDOW start TRIALS    -> ms from each Start press to the first sound
  pulse_timing.py WINDOW slider TRIALS   -> ms from each Output Volume step (bottom to
                                            top, from silence) to the first sound
  pulse_timing.py WINDOW tone SECONDS    -> gaps (silent runs over 2 ms) in a tone

The sink's monitor is recorded at 5 ms latency; every chunk is stamped on arrival, and a
sample's time is taken from the chunk that arrived soonest after it was made, so that a
measured delay is never shorter than the true one (at most a few ms longer).
"""
import array
import os
import statistics
import subprocess
import sys
import threading
import time

RATE = 44100
SILENCE = 1024  # four 8-bit steps, in 16-bit units: clear of the resting level (one step off centre)
PANEL_WIDTH, PANEL_HEIGHT = 612, 197  # dialog units of the panel's template
MENU_HEIGHT = 11  # dialog units of the menu bar above it


class Recorder:
    def __init__(self):
        self.process = subprocess.Popen(
            ["parec", "--raw", "--format=s16le", "--rate=%d" % RATE, "--channels=2", "--latency-msec=5",
             "-d", os.environ.get("TINKERTONE_TEST_SINK", "nullsink") + ".monitor"],
            stdout=subprocess.PIPE, bufsize=0)
        self.data = bytearray()
        self.offset = None  # monotonic time of frame 0, the soonest any chunk allows
        self.lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        fd = self.process.stdout.fileno()
        while True:
            chunk = os.read(fd, 8192)
            now = time.monotonic()
            if not chunk:
                return
            with self.lock:
                self.data += chunk
                frames = len(self.data) // 4
                start = now - frames / RATE
                if self.offset is None or start < self.offset:
                    self.offset = start

    def frames_until(self, when):
        """Waits until the recording reaches `when` and returns the left channel and the
        right channel samples and the time of frame 0."""
        while True:
            with self.lock:
                if self.offset is not None and self.offset + len(self.data) // 4 / RATE >= when:
                    samples = array.array("h")
                    samples.frombytes(bytes(self.data[:len(self.data) // 4 * 4]))
                    return samples, self.offset
            time.sleep(0.01)

    def stop(self):
        self.process.terminate()
        self.process.wait()


class Panel:
    def __init__(self, window):
        self.window = window
        geometry = dict(line.split("=") for line in subprocess.check_output(
            ["xdotool", "getwindowgeometry", "--shell", window], text=True).split())
        self.width, self.height = int(geometry["WIDTH"]), int(geometry["HEIGHT"])

    def click(self, x, y):
        """Clicks at dialog units (x, y); returns the time just before the click was sent."""
        px, py = x * self.width // PANEL_WIDTH, (y + MENU_HEIGHT) * self.height // (PANEL_HEIGHT + MENU_HEIGHT)
        subprocess.check_call(["xdotool", "mousemove", "--window", self.window, str(px), str(py)])
        sent = time.monotonic()
        subprocess.check_call(["xdotool", "click", "1"])
        return sent

    def key(self, name):
        sent = time.monotonic()
        subprocess.check_call(["xdotool", "key", name])
        return sent


def first_sound(recorder, after, limit=2.0):
    samples, offset = recorder.frames_until(after + limit)
    begin = max(0, int((after - offset) * RATE) * 2)
    for i in range(begin, len(samples)):
        if abs(samples[i]) > SILENCE:
            return offset + (i // 2) / RATE - after
    return None


def report(what, delays):
    heard = [d * 1000 for d in delays if d is not None]
    missed = len(delays) - len(heard)
    if not heard:
        print("%s: nothing heard in %d trials" % (what, len(delays)))
        return
    print("%s: median %.1f ms, min %.1f, max %.1f over %d trials%s" % (
        what, statistics.median(heard), min(heard), max(heard), len(heard),
        "" if not missed else ", %d not heard" % missed))


def start_trials(panel, recorder, trials):
    delays = []
    for _ in range(trials):
        pressed = panel.click(545, 152)
        delays.append(first_sound(recorder, pressed, 1.5))
        panel.click(588, 152)  # Stop
        time.sleep(0.4)
    report("Start press to tone", delays)


def slider_trials(panel, recorder, trials):
    panel.click(545, 152)
    time.sleep(1.0)
    panel.click(588, 95)  # the Output Volume slider, near its bottom: focus
    subprocess.check_call(["xdotool", "windowfocus", "--sync", panel.window])
    delays = []
    for _ in range(trials):
        panel.key("End")  # the bottom: volume 0, silence
        time.sleep(0.5)
        pressed = panel.key("Home")  # the top: full volume
        delays.append(first_sound(recorder, pressed, 1.5))
        time.sleep(0.3)
    panel.click(588, 152)
    report("Slider step to sound", delays)


def tone(panel, recorder, seconds):
    panel.click(545, 152)
    started = time.monotonic()
    first = first_sound(recorder, started, 2.0)
    if first is None:
        print("Tone: nothing heard")
        return 1
    begin = started + first + 0.2
    samples, offset = recorder.frames_until(begin + seconds)
    panel.click(588, 152)
    lo = int((begin - offset) * RATE)
    hi = lo + int(seconds * RATE)
    gaps, run, longest = 0, 0, 0
    for frame in range(lo, hi):
        if abs(samples[2 * frame]) <= SILENCE and abs(samples[2 * frame + 1]) <= SILENCE:
            run += 1
        else:
            if run > 0.002 * RATE:
                gaps += 1
                longest = max(longest, run)
            run = 0
    if run > 0.002 * RATE:
        gaps += 1
        longest = max(longest, run)
    print("Tone of %.0f s: %d dropouts%s" % (seconds, gaps,
          "" if not gaps else " (longest %.1f ms)" % (longest * 1000 / RATE)))
    return 0


def main(argv):
    panel = Panel(argv[1])
    recorder = Recorder()
    recorder.frames_until(time.monotonic() + 0.5)
    try:
        if argv[2] == "start":
            start_trials(panel, recorder, int(argv[3]))
        elif argv[2] == "slider":
            slider_trials(panel, recorder, int(argv[3]))
        else:
            tone(panel, recorder, float(argv[3]))
    finally:
        recorder.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
