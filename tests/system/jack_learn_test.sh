#!/usr/bin/env bash
# MIDI learn under JACK, as a user does it: the real program on a private dummy JACK
# server; the Osc 1 Pan slider's context menu learns the next controller, which the
# test's probe client sends. The controller moves the engine's pan (oscillator 1
# leaves the right channel in the probe's recording) and the panel's slider (read
# from outside over the accessibility bus), and the assignment is in the settings file.
#   with-private-x.sh with-private-jack.sh jack_learn_test.sh PROGRAM PROBE
set -euo pipefail
program=${1:?usage: jack_learn_test.sh PROGRAM PROBE}
probe=${2:?}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/session.sh"
launcher=/usr/libexec/at-spi-bus-launcher
needs xdotool python3 dbus-daemon gdbus $launcher
needs_private_x
needs_private_jack

work=$(mktemp -d /tmp/tinkertone-jack-learn.XXXXXX)
program_pid= watch_pid= launcher_pid= bus_pid=
cleanup() {
  stop "$watch_pid"
  stop "$program_pid"
  stop "$launcher_pid"
  [[ -n "$bus_pid" ]] && kill "$bus_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/home" "$work/config" "$work/runtime" && chmod 700 "$work/runtime"
dbus-daemon --session --fork --nopidfile --address="unix:path=$work/bus" --print-pid=3 3>"$work/bus.pid" ||
  die "no private session bus"
bus_pid=$(cat "$work/bus.pid")
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus"
HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" "$launcher" --launch-immediately >"$work/atspi.log" 2>&1 &
launcher_pid=$!

start_panel_program QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
click_start
# Osc 1 Pan's context menu: its first entry learns. The menu is the program's second window.
click 25 130 3
for _ in $(seq 400); do
  [[ $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | wc -l) -ge 2 ]] && break
  sleep 0.05
done
xdotool key Down Return
timeout 20 xdotool search --sync --onlyvisible --name 'move a MIDI controller for Osc 1 Pan' >/dev/null ||
  die "the context menu did not start the learning"

"$here/panel_readout.py" value "Osc 1 Pan" 60 >"$work/values.txt" 2>"$work/values.log" &
watch_pid=$!
for _ in $(seq 600); do grep -q '^ready$' "$work/values.txt" && break; kill -0 "$watch_pid" 2>/dev/null || break; sleep 0.05; done
grep -q '^ready$' "$work/values.txt" || die "Osc 1 Pan was not found over AT-SPI: $(cat "$work/values.log")"

cat >"$work/script" <<'END'
0.00 b0 7b 00   # the start-up note ends
0.30 90 45 64   # note 69
1.20 b1 14 00   # CC 20 = 0 on channel 2: learned, Osc 1 Pan to the left end
2.40 80 45 00
END
"$probe" probe "$work/script" "$work/rec.wav" 2.6 Tinkertone:out_1 Tinkertone:out_2 Tinkertone:midi_in \
  >/dev/null || die "the probe did not record"
# The slider's value as the controller left it, once shown.
for _ in $(seq 200); do grep -qx -- '-1.0' "$work/values.txt" && break; kill -0 "$watch_pid" 2>/dev/null || break; sleep 0.05; done
stop "$watch_pid"
watch_pid=

before=$("$here/jack_sound.py" "$work/rec.wav" rms 2 0.7 1.15)
after=$("$here/jack_sound.py" "$work/rec.wav" rms 2 1.8 2.35)
left=$("$here/jack_sound.py" "$work/rec.wav" rms 1 1.8 2.35)
python3 -c "raise SystemExit(0 if $before > 0.02 else 1)" || fail "oscillator 1 was not on the right before the CC (rms $before)"
python3 -c "raise SystemExit(0 if $after < 0.002 and $left > 0.02 else 1)" ||
  fail "after the learned CC the right channel has rms $after, the left $left: the pan did not move"
values=$(sed 1d "$work/values.txt" | tr '\n' ' ')
[[ "$values" == "1.0 -1.0 " ]] || fail "the panel's Osc 1 Pan showed '$values' over AT-SPI, wanted 1.0 then -1.0"
# Learned and moved: the title no longer says it is learning, and marks the moved pan unsaved.
xdotool search --onlyvisible --name '^\*Start - Tinkertone$' >/dev/null ||
  fail "the title is not '*Start - Tinkertone': $(xdotool getwindowname "$window")"
grep -qx 'cc20=1044' "$work/config/Tallowmere/Corvane.conf" ||
  fail "the settings file holds no cc20=1044: $(cat "$work/config/Tallowmere/Corvane.conf")"

# Stop, and end the server before the program: under ThreadSanitizer a program that
# exits while its JACK client's thread is inside the (uninstrumented) JACK library is
# reported as "finished with ignores enabled" (as in jack_rt_guard_test.sh).
click_stop
threads=$(ls "/proc/$program_pid/task" | wc -l)
jack_server --stop
for _ in $(seq 200); do [[ $(ls "/proc/$program_pid/task" | wc -l) -lt $threads ]] && break; sleep 0.05; done
if close_panel "$window" "$program_pid"; then
  program_pid=
  [[ $closed_status -eq 0 ]] || fail "the program ended with status $closed_status"
else
  fail "Escape did not end the program within 10 s"
fi
[[ $failures -eq 0 ]] || { cat "$work/program.log" >&2; exit 1; }
echo "JACK MIDI learn: a learned controller moved the engine's pan and the panel's slider, and was kept"
