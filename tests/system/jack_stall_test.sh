#!/usr/bin/env bash
# The real program on a JACK server that stalls: the server is stopped (SIGSTOP) for
# 3 s while the program plays, and then continued. The program must play on: it is
# still there, no message box came, it logged the stall once with a length that fits
# the time the server was stopped, and sound comes out of its ports after the stall.
# Then the server is killed (SIGKILL): that still ends the sound as a server that went
# away does, headless with status 1 and its line, the panel with its one box.
#   with-private-jack.sh jack_stall_test.sh PROGRAM headless STREAM
#   with-private-x.sh with-private-jack.sh jack_stall_test.sh PROGRAM panel STREAM
# STREAM is direct or lineout.
set -euo pipefail
program=${1:?usage: jack_stall_test.sh PROGRAM headless|panel direct|lineout}
mode=${2:?}
stream=${3:?}
[[ "$mode" =~ ^(headless|panel)$ && "$stream" =~ ^(direct|lineout)$ ]] ||
  { echo "usage: jack_stall_test.sh PROGRAM headless|panel direct|lineout" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
sound="$here/jack_sound.py"
source "$here/session.sh"
needs jack_lsp jack_connect jack_midiseq jack_rec jack_samplerate python3
needs_private_jack
[[ "$mode" == headless ]] || { needs xdotool; needs_private_x; }

work=$(mktemp -d /tmp/tinkertone-jack-stall.XXXXXX)
program_pid= seq_pid= rec_pid= stopped_server=
cleanup() {
  # A server this test stopped runs again, whatever happened: no test leaves it stopped.
  [[ -n "$stopped_server" ]] && kill -CONT "$stopped_server" 2>/dev/null || true
  local pid
  for pid in "$rec_pid" "$seq_pid" "$program_pid"; do stop "$pid"; done
  [[ -n "${TINKERTONE_KEEP_TEST_FILES:-}" ]] && echo "kept $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT

finish() {
  if [[ $failures -ne 0 ]]; then
    echo "--- program output ---" >&2
    cat "$work/program.log" >&2 || true
    exit 1
  fi
}
rate=$(jack_samplerate)
now_ms() { echo $(($(date +%s%N) / 1000000)); }

mkdir -p "$work/home" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
settings=(HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
          PULSE_SERVER="unix:$work/no-sound-server" TINKERTONE_CONNECT_OUTPUTS=false
          TINKERTONE_JACK_STREAM="$stream")

# --- The program plays: headless with a note held by jack_midiseq (note 60 for 0.9 s
# of every second), the panel its start-up tone from Start.
if [[ "$mode" == headless ]]; then
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${settings[@]}" "$program" --headless \
    >"$work/program.log" 2>&1 &
  program_pid=$!
else
  env "${settings[@]}" QT_QPA_PLATFORM=xcb "$program" >"$work/program.log" 2>&1 &
  program_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tinkertone$' | head -n 1) ||
    { fail "no window titled Tinkertone appeared"; finish; }
fi
for _ in $(seq 400); do
  [[ "$(ports)" == "$wanted_ports" ]] && break
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.05
done
[[ "$(ports)" == "$wanted_ports" ]] || { fail "the program's client has ports '$(ports)'"; finish; }
if [[ "$mode" == headless ]]; then
  jack_midiseq seq "$rate" 0 60 $((9 * rate / 10)) >/dev/null 2>&1 &
  seq_pid=$!
  for _ in $(seq 200); do lsp | grep -q '^seq:out' && break; sleep 0.05; done
  jack_connect seq:out Tinkertone:midi_in || fail "cannot connect jack_midiseq to midi_in"
else
  click_start
fi

# Records the program's outputs for $1 whole seconds into $2; prints the loudest sample
# from 0.2 s on (a line-out stream's first samples, as the recorder joins, may be a
# step off zero).
loudest() {
  jack_rec -f "$2" -d "$1" -b 16 Tinkertone:out_1 Tinkertone:out_2 >"$work/rec.log" 2>&1 &
  rec_pid=$!
  wait "$rec_pid" || fail "jack_rec did not record: $(cat "$work/rec.log")"
  rec_pid=
  "$sound" "$2" peak 0.2 "$1"
}
sounds() { python3 -c "raise SystemExit(0 if $1 > 0.05 else 1)"; }
stall_lines() { grep -c 'the JACK server stalled for [0-9]* ms' "$work/program.log" || true; }

before=$(loudest 2 "$work/before.wav")
sounds "$before" || fail "no sound before the stall (peak $before)"

# --- The stall: 3 s stopped. The bounds of the time it was stopped are taken around
# the two signals.
server=$(jack_server --pid)
outer_start=$(now_ms)
kill -STOP "$server"
stopped_server=$server
inner_start=$(now_ms)
sleep 3
inner_end=$(now_ms)
kill -CONT "$server"
stopped_server=
outer_end=$(now_ms)

# The stall is logged once the server runs again (the program looks a few times a second).
for _ in $(seq 200); do
  [[ $(stall_lines) -ge 1 ]] && break
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.05
done
kill -0 "$program_pid" 2>/dev/null || { fail "the program ended with the stall"; finish; }
after=$(loudest 2 "$work/after.wav")
sounds "$after" || fail "no sound after the stall (peak $after)"
[[ $(stall_lines) -eq 1 ]] || fail "the stall was logged $(stall_lines) times, not once"
stalled=$(sed -n 's/.*the JACK server stalled for \([0-9]*\) ms.*/\1/p' "$work/program.log" | head -n 1)
if [[ -n "$stalled" ]]; then
  # Cycle starts are a period apart at least; the log's length spans the stop, a
  # period more at most, and what a loaded machine adds to resuming.
  ((stalled >= inner_end - inner_start - 20 && stalled <= outer_end - outer_start + 1000)) ||
    fail "the stall was logged as $stalled ms; the server was stopped $((inner_end - inner_start)) to $((outer_end - outer_start)) ms"
fi
grep -q 'Lost the audio output device' "$work/program.log" && fail "the stall was taken for a lost device"
if [[ "$mode" == panel ]] && xdotool search --onlyvisible --name '^Corvane$' >/dev/null 2>&1; then
  fail "a message box came with the stall"
fi

# --- A killed server ends the sound as one that went away. The server is then started
# again under its name, which takes its entry in JACK's registry back (the wrapper ends it).
kill -KILL "$(jack_server --pid)"
if [[ "$mode" == headless ]]; then
  for _ in $(seq 200); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$program_pid" 2>/dev/null; then
    fail "the program did not end within 10 s of its server's death"
    kill -KILL "$program_pid" 2>/dev/null || true
  fi
  status=0
  wait "$program_pid" || status=$?
  program_pid=
  [[ $status -eq 1 ]] || fail "after its server's death the program ended with status $status, not 1"
  grep -q '^tinkertone: .*the JACK server went away' "$work/program.log" ||
    fail "the program did not say that its server went away"
else
  box=$(timeout 20 xdotool search --sync --onlyvisible --name '^Corvane$' | head -n 1) || true
  [[ -n "$box" ]] || fail "no message box reported the killed server"
  [[ -z "$box" ]] || xdotool windowfocus --sync "$box" key Return || true
  kill -0 "$program_pid" 2>/dev/null || fail "the program died with the JACK server"
fi
stop "$seq_pid"
seq_pid=
jack_server --stop
jack_server --start
if [[ "$mode" == panel ]]; then
  if close_panel "$window" "$program_pid"; then
    program_pid=
    [[ $closed_status -eq 0 ]] || fail "the program ended with status $closed_status"
  else
    fail "Escape did not end the program within 10 s"
  fi
fi
[[ $(stall_lines) -eq 1 ]] || fail "the stall was logged $(stall_lines) times in all, not once"

finish
echo "a JACK server stopped for 3 s ($mode, $stream stream): played on, logged once ($stalled ms), sound after it; a killed server ended the sound"
