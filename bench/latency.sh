#!/usr/bin/env bash
# Note-to-sound latency and the cost of holding a note, through JACK, against the
# peers in the same run. A private JACK server (dummy driver, 48000 Hz) at periods
# of 64, 128 and 256 frames; the test probe sends 20 notes half a second apart at
# scheduled frames and records each synthesizer's outputs on the same time base.
#
# Latency, from a note's scheduled frame to its first sound, median and spread
# (max - min) of the 20, for: Tinkertone's direct stream (the engine rendered in
# JACK's cycle), its lineout stream (the line-out with --block-frames equal to the
# period, the shortest it has), amsynth (amsynth -x) and synthv1 (its LV2 plugin in
# jalv: synthv1_jack crashes on its first cycle where there is no ALSA sequencer)
# where installed; with the ratio of each Tinkertone median to the peers'.
#
# Cost, at 256 frames: the CPU of the whole process (all its threads, from
# /proc/PID/stat over 10 s) while one note is held. Tinkertone --headless (where the
# program has it) and with its panel shown on a private X server, in both streams;
# amsynth -x and with its window; synthv1 without and with its window (jalv.qt5).
#   bench/latency.sh [BUILD_DIR]     (default build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
if [[ ! -f "$build/build.ninja" ]]; then
  [[ "$build" == "$root/build/release" ]] || { echo "no build in $build" >&2; exit 1; }
  "$root/scripts/build.sh" release
fi
cmake --build "$build" --target tinkertone jack_probe >/dev/null
program="$build/app/tinkertone"
probe="$build/tests/support/jack_probe"
sound="$root/tests/system/jack_sound.py"
rate=48000
synthv1_uri=http://synthv1.sourceforge.net/lv2

# The whole run has a private X server and a private JACK server (restarted at each period).
if [[ -z "${TINKERTONE_JACK_DIR:-}" ]]; then
  exec bash "$root/scripts/with-private-x.sh" bash "$root/scripts/with-private-jack.sh" --rate "$rate" \
    bash "$0" "$build"
fi
# jack_server, stop and the panel's click_start, as the system tests have them.
source "$root/tests/system/session.sh"

work=$(mktemp -d /tmp/tinkertone-latency.XXXXXX)
subject_pid= feeder_pid=
cleanup() {
  stop "$subject_pid"
  stop "$feeder_pid"
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/home/.local/share" "$work/config" "$work/runtime" && chmod 700 "$work/runtime"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"

restart_jack() {  # PERIOD
  jack_server --stop
  jack_server --start --period "$1" || exit 1
}

wait_port() {  # PORT
  for _ in $(seq 200); do jack_lsp 2>/dev/null | grep -qxF "$1" && return 0; sleep 0.05; done
  echo "no JACK port $1" >&2
  return 1
}

have_amsynth() { command -v amsynth >/dev/null; }
have_synthv1() { command -v jalv >/dev/null && [[ -d /usr/lib/lv2/synthv1.lv2 ]]; }

# Starts SUBJECT (direct, lineout, direct-headless, amsynth, amsynth-window, synthv1,
# synthv1-window) at PERIOD; sets subject_pid and the ports out1, out2, midi.
start_subject() {  # SUBJECT PERIOD
  local window
  case "$1" in
    direct | lineout | direct-headless)
      local stream=${1%-headless}
      out1=Tinkertone:out_1 out2=Tinkertone:out_2 midi=Tinkertone:midi_in
      if [[ "$1" == direct-headless ]]; then
        env -u DISPLAY TINKERTONE_CONNECT_OUTPUTS=false PULSE_SERVER="unix:$work/none" \
          "$program" --headless --jack-stream direct >"$work/subject.log" 2>&1 &
        subject_pid=$!
        wait_port "$out1"
        return
      fi
      TINKERTONE_CONNECT_OUTPUTS=false PULSE_SERVER="unix:$work/none" QT_QPA_PLATFORM=xcb \
        "$program" --jack-stream "$stream" --block-frames "$2" >"$work/subject.log" 2>&1 &
      subject_pid=$!
      window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tinkertone$' | head -n 1)
      wait_port "$midi"
      click_start
      ;;
    amsynth | amsynth-window)
      out1="amsynth:L out" out2="amsynth:R out" midi=amsynth:midi_in
      if [[ "$1" == amsynth ]]; then
        amsynth -x --jack_autoconnect=false >"$work/subject.log" 2>&1 &
      else
        amsynth --jack_autoconnect=false >"$work/subject.log" 2>&1 &
      fi
      subject_pid=$!
      ;;
    synthv1 | synthv1-window)
      out1=synthv1:Out_L out2=synthv1:Out_R midi=synthv1:in
      if [[ "$1" == synthv1 ]]; then
        # jalv reads commands from its standard input and ends at its end: keep it open.
        rm -f "$work/jalv.in" && mkfifo "$work/jalv.in"
        QT_QPA_PLATFORM=offscreen jalv -n synthv1 "$synthv1_uri" <"$work/jalv.in" >"$work/subject.log" 2>&1 &
        subject_pid=$!
        sleep 100000 >"$work/jalv.in" &
        feeder_pid=$!
      else
        QT_QPA_PLATFORM=xcb jalv.qt5 -n synthv1 "$synthv1_uri" >"$work/subject.log" 2>&1 &
        subject_pid=$!
      fi
      ;;
  esac
  wait_port "$out1"
  wait_port "$midi"
  # Let it settle into its cycle (and the panel's Start reach the engine).
  sleep 0.5
}

stop_subject() {
  stop "$subject_pid"
  subject_pid=
  stop "$feeder_pid"
  feeder_pid=
  for _ in $(seq 100); do jack_lsp 2>/dev/null | grep -qxF "$out1" || break; sleep 0.05; done
}

# A note a second, released after 0.15 s; all sound off at 0.5 s ends any release
# tail, so that each note starts from silence.
notes=20
{
  echo "0.0 b0 7b 00"
  for k in $(seq 0 $((notes - 1))); do
    python3 -c "t = 1.0 + $k; print('%.4f 90 45 7f' % t); print('%.4f 80 45 00' % (t + 0.15)); print('%.4f b0 78 00' % (t + 0.5))"
  done
} >"$work/notes.script"
record_seconds=$(python3 -c "print(1.0 + $notes + 0.5)")

# Milliseconds from each scheduled note on to the first sound (-1: not heard;
# -2: not silent just before it, so not counted).
latencies() {  # WAV
  local k t first before
  for k in $(seq 0 $((notes - 1))); do
    t=$(python3 -c "print(1.0 + $k)")
    before=$("$sound" "$1" first "$(python3 -c "print($t - 0.2)")" "$t")
    first=$("$sound" "$1" first "$t" "$(python3 -c "print($t + 0.4)")")
    python3 -c "print(-2 if $before >= 0 else -1 if $first < 0 else ($first - $t) * 1000)"
  done
}

subjects=(direct lineout)
have_amsynth && subjects+=(amsynth)
have_synthv1 && subjects+=(synthv1)

echo "Latency, note on to first sound, $notes notes, ${rate} Hz (lineout: --block-frames = period)"
: >"$work/latency.txt"
for period in 64 128 256; do
  restart_jack "$period"
  for s in "${subjects[@]}"; do
    start_subject "$s" "$period"
    "$probe" latency "$work/notes.script" "$work/rec.wav" "$record_seconds" "$out1" "$out2" "$midi" >/dev/null
    echo "$period $s $(latencies "$work/rec.wav" | tr '\n' ' ')" >>"$work/latency.txt"
    stop_subject
  done
done
python3 - "$rate" "$work/latency.txt" <<'PY'
import statistics, sys
rate = int(sys.argv[1])
rows = {}
for line in open(sys.argv[2]):
    fields = line.split()
    rows[(int(fields[0]), fields[1])] = [float(x) for x in fields[2:]]
print("%-7s %-9s %-10s %-10s %-9s %s" % ("period", "subject", "median", "spread", "periods", "ratio to peers"))
for period in sorted({p for p, _ in rows}):
    medians = {}
    for (p, s), ms in rows.items():
        if p == period and any(x >= 0 for x in ms):
            medians[s] = statistics.median([x for x in ms if x >= 0])
    peers = {s: m for s, m in medians.items() if s in ("amsynth", "synthv1")}
    for (p, s), ms in sorted(rows.items(), key=lambda r: (r[0][0], ["direct", "lineout", "amsynth", "synthv1"].index(r[0][1]))):
        if p != period:
            continue
        heard = [x for x in ms if x >= 0]
        missed = sum(1 for x in ms if x == -1)
        noisy = sum(1 for x in ms if x == -2)
        if not heard:
            print("%-7d %-9s not heard" % (p, s))
            continue
        m = statistics.median(heard)
        ratio = ""
        if s in ("direct", "lineout") and peers:
            ratio = ", ".join("%.2f x %s" % (m / v, n) for n, v in peers.items() if v > 0)
        notes = []
        if missed:
            notes.append("%d not heard" % missed)
        if noisy:
            notes.append("%d not from silence" % noisy)
        print("%-7d %-9s %-10s %-10s %-9s %s%s" % (p, s, "%.2f ms" % m, "%.2f ms" % (max(heard) - min(heard)),
              "%.2f" % (m / (1000.0 * p / rate)), ratio, " (%s)" % ", ".join(notes) if notes else ""))
PY

# --- Cost: one note held at 256 frames; the whole process's CPU over 10 s.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# A program without --help would open its panel: ask it without a display.
has_headless() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 10 "$program" --help 2>/dev/null | grep -q -- --headless; }
cost_subjects=()
has_headless && cost_subjects+=(direct-headless)
cost_subjects+=(direct lineout)
have_amsynth && cost_subjects+=(amsynth amsynth-window)
have_synthv1 && cost_subjects+=(synthv1 synthv1-window)
has_headless || echo "(this build of tinkertone has no --headless: its cost is not measured)"
echo "0.1 90 45 64" >"$work/held.script"
restart_jack 256
echo
echo "Cost, one note held, ${rate} Hz, 256 frames: CPU of the whole process over 10 s"
hz=$(getconf CLK_TCK)
: >"$work/cost.txt"
for s in "${cost_subjects[@]}"; do
  start_subject "$s" 256
  "$probe" cost "$work/held.script" "$work/held.wav" 13 "$out1" "$out2" "$midi" >/dev/null &
  probe_pid=$!
  sleep 2
  t0=$(cpu_ticks "$subject_pid")
  c0=$(date +%s.%N)
  sleep 10
  t1=$(cpu_ticks "$subject_pid")
  c1=$(date +%s.%N)
  wait "$probe_pid" || true
  peak=$("$sound" "$work/held.wav" peak 2 12)
  python3 -c "print('%-16s %.2f %% of a core (peak %s)' % ('$s', 100.0 * ($t1 - $t0) / $hz / ($c1 - $c0), '$peak'))" |
    tee -a "$work/cost.txt"
  stop_subject
done
python3 - "$work/cost.txt" <<'PY'
import sys
cost = {}
for line in open(sys.argv[1]):
    fields = line.split()
    cost[fields[0]] = float(fields[1])
pairs = [("direct-headless", ("amsynth", "synthv1")), ("direct", ("amsynth-window", "synthv1-window")),
         ("lineout", ("amsynth-window", "synthv1-window"))]
for ours, peers in pairs:
    theirs = [cost[p] for p in peers if p in cost]
    if ours in cost and theirs and max(theirs) > 0:
        print("%s against the costlier of %s: %.2f x" % (ours, " and ".join(p for p in peers if p in cost),
                                                        cost[ours] / max(theirs)))
PY
