#!/usr/bin/env bash
# The real program with --headless on a machine without a display: a private JACK
# server with the dummy driver at 48000 Hz, jack_midiseq playing two notes into it
# and jack_rec recording its outputs. Checks the line it prints (naming the stream
# asked for with --jack-stream), the notes at their
# pitches, silence between them, that a MIDI channel setting keeps other channels
# out and --midi-channel overrides it, that SIGTERM ends it with status 0 and its client gone, that a second
# instance names the client JACK gave it, and that without a server it says so in
# one line and ends with status 1.
#   with-private-jack.sh headless_test.sh PROGRAM [STREAM]   (STREAM: given as --jack-stream; the default otherwise)
set -euo pipefail
program=${1:?usage: headless_test.sh PROGRAM [STREAM]}
stream=${2:-}
stream_option=()
[[ -n "$stream" ]] && stream_option=(--jack-stream "$stream")
here=$(cd "$(dirname "$0")" && pwd)
sound="$here/jack_sound.py"
source "$here/session.sh"
needs jack_lsp jack_connect jack_midiseq jack_rec jack_samplerate python3
needs_private_jack

work=$(mktemp -d /tmp/tinkertone-headless.XXXXXX)
program_pid= seq_pid= rec_pid= second_pid=
extra_options=()  # given to the next start_headless after --headless
cleanup() {
  stop "$rec_pid"
  stop "$seq_pid"
  stop "$second_pid"
  stop "$program_pid"
  [[ -n "${TINKERTONE_KEEP_TEST_FILES:-}" ]] && echo "kept $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT

rate=$(jack_samplerate)

mkdir -p "$work/home" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
# No display of any kind, and no sound server but JACK.
run_env=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM
         HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
         PULSE_SERVER="unix:$work/no-sound-server" TINKERTONE_CONNECT_OUTPUTS=false)

# Waits until the program ends, at most 10 s; its status in $status.
wait_for_end() {
  status=
  for _ in $(seq 200); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$program_pid" 2>/dev/null; then
    fail "$1: the program did not end within 10 s"
    kill -9 "$program_pid" 2>/dev/null || true
  fi
  status=0
  wait "$program_pid" || status=$?
  program_pid=
}

# --- Without a server (one of a name no server has): one line that says so, status 1.
status=0
"${run_env[@]}" JACK_DEFAULT_SERVER="$JACK_DEFAULT_SERVER-none" "$program" --headless \
  >"$work/none.out" 2>"$work/none.err" || status=$?
[[ $status -eq 1 ]] || fail "without a JACK server --headless ended with status $status, not 1"
grep -c '^tinkertone: ' "$work/none.err" | grep -qx 1 ||
  fail "without a JACK server it did not print exactly one line of its own: $(cat "$work/none.err")"
grep -q '^tinkertone: .*needs a running JACK server' "$work/none.err" ||
  fail "without a JACK server it did not say that one is needed: $(cat "$work/none.err")"

# The client a line printed to file $1 names.
client_of() { sed -n 's/^tinkertone: playing as JACK client \([^ ]*\) (.*/\1/p' "$1"; }

# Starts the program headless with the extra environment given; waits for its line.
start_headless() {
  "${run_env[@]}" "$@" "$program" --headless "${stream_option[@]}" "${extra_options[@]}" \
    >"$work/program.out" 2>"$work/program.err" &
  program_pid=$!
  for _ in $(seq 400); do
    [[ -s "$work/program.out" && "$(ports)" == "$wanted_ports" ]] && return 0
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.05
  done
  fail "headless: no line and ports within 20 s (ports '$(ports)'): $(cat "$work/program.out" "$work/program.err")"
  return 1
}

# Plays the loop (note 60 for 0.8 s from 0, note 67 for 0.8 s from 1.5 s; 3 s) into
# the program and records its outputs for $1 seconds into $2.
play_and_record() {
  local seconds=$1 wav=$2
  jack_rec -f "$wav" -d "$seconds" -b 16 Tinkertone:out_1 Tinkertone:out_2 >"$work/rec.log" 2>&1 &
  rec_pid=$!
  jack_midiseq seq $((3 * rate)) 0 60 $((8 * rate / 10)) $((3 * rate / 2)) 67 $((8 * rate / 10)) \
    >/dev/null 2>&1 &
  seq_pid=$!
  for _ in $(seq 200); do lsp | grep -q '^seq:out' && break; sleep 0.05; done
  jack_connect seq:out Tinkertone:midi_in || fail "cannot connect jack_midiseq to midi_in"
  wait "$rec_pid" || fail "jack_rec did not record"
  rec_pid=
  stop "$seq_pid"
  seq_pid=
}

start_headless || exit 1
line=$(cat "$work/program.out")
[[ $(wc -l <"$work/program.out") -eq 1 ]] || fail "headless printed more than one line: $line"
[[ "$(client_of "$work/program.out")" == Tinkertone && "$line" =~ (direct|lineout)\ stream ]] ||
  fail "the line does not name the client and the stream: $line"
[[ -z "$stream" || "$line" == *" $stream stream"* ]] || fail "--jack-stream $stream, but the line says: $line"

play_and_record 7 "$work/notes.wav"
w="$work/notes.wav"
read -r -a starts <<<"$("$sound" "$w" onsets 0.3)"
if [[ ${#starts[@]} -lt 3 ]]; then
  fail "the sequence gave onsets '${starts[*]}', wanted two a loop"
else
  heard=
  for t in "${starts[@]}"; do
    at() { python3 -c "print($t + $1)"; }
    # The panel's sound: oscillator 1, alone on channel 2, is a pulse at the note's pitch.
    hz=$("$sound" "$w" edges 2 "$(at 0.25)" "$(at 0.7)")
    heard+="$hz "
  done
  # Every onset is one of the two notes, and both are heard.
  python3 - $heard <<'PY' || fail "the notes were heard at '$heard' Hz, wanted 261 and 391 Hz alternating"
import sys
found = [float(x) for x in sys.argv[1:]]
notes = [261 if abs(f - 261) <= 1 else 391 if abs(f - 391) <= 1 else None for f in found]
ok = None not in notes and 261 in notes and 391 in notes
ok = ok and all(a != b for a, b in zip(notes, notes[1:]))
sys.exit(0 if ok else 1)
PY
  t=${starts[0]}
  peak=$("$sound" "$w" peak "$(python3 -c "print($t + 1.1)")" "$(python3 -c "print($t + 1.4)")")
  near "$peak" 0 0.006 || fail "not silent between the notes (peak $peak)"
fi

kill -TERM "$program_pid"
wait_for_end "SIGTERM"
[[ $status -eq 0 ]] || fail "after SIGTERM the program ended with status $status: $(cat "$work/program.err")"
[[ -z "$(ports)" ]] || fail "after the program ended its client still has ports '$(ports)'"

# --- A chosen MIDI channel: jack_midiseq plays on channel 1, which channel 2 does not hear;
# SIGINT ends it as SIGTERM does.
start_headless TINKERTONE_MIDI_CHANNEL=2 || exit 1
play_and_record 4 "$work/channel2.wav"
# From 0.5 s: the line-out stream's first samples, as the recorder joins, may be a step off zero.
peak=$("$sound" "$work/channel2.wav" peak 0.5 4)
near "$peak" 0 0.006 || fail "with channel 2 chosen, notes on channel 1 sounded (peak $peak)"
kill -INT "$program_pid"
wait_for_end "SIGINT"
[[ $status -eq 0 ]] || fail "after SIGINT the program ended with status $status"

# --- The command line wins over the environment: --midi-channel 1 hears channel 1 again.
extra_options=(--midi-channel 1)
start_headless TINKERTONE_MIDI_CHANNEL=2 || exit 1
extra_options=()
play_and_record 4 "$work/channel1.wav"
peak=$("$sound" "$work/channel1.wav" peak 0.5 4)
awk "BEGIN { exit !($peak > 0.05) }" ||
  fail "with --midi-channel 1 over TINKERTONE_MIDI_CHANNEL=2, notes on channel 1 were not heard (peak $peak)"
kill -TERM "$program_pid"
wait_for_end "SIGTERM after --midi-channel"

# --- Two at once: JACK gives the second client a name of its own, which its line names,
# and both clients have their ports.
start_headless || exit 1
"${run_env[@]}" "$program" --headless "${stream_option[@]}" >"$work/second.out" 2>"$work/second.err" &
second_pid=$!
for _ in $(seq 400); do
  [[ -s "$work/second.out" ]] && break
  kill -0 "$second_pid" 2>/dev/null || break
  sleep 0.05
done
first_name=$(client_of "$work/program.out")
second_name=$(client_of "$work/second.out")
[[ "$first_name" == Tinkertone ]] || fail "the first of two names the client '$first_name': $(cat "$work/program.out")"
if [[ -z "$second_name" || "$second_name" == "$first_name" ]]; then
  fail "the second of two names the client '$second_name': $(cat "$work/second.out" "$work/second.err")"
else
  listed=$(lsp)
  for port in "$first_name":{midi_in,out_1,out_2} "$second_name":{midi_in,out_1,out_2}; do
    grep -qxF "$port" <<<"$listed" || fail "with two instances jack_lsp does not list $port: $listed"
  done
fi
stop "$second_pid"
second_pid=
kill -TERM "$program_pid"
wait_for_end "SIGTERM beside a second instance"

if [[ $failures -ne 0 ]]; then
  echo "--- program output ---" >&2
  cat "$work/program.out" "$work/program.err" >&2 || true
  exit 1
fi
echo "headless at $rate Hz without a display${stream:+ ($stream stream)}: its line, the notes at their pitches, silence, the channel setting and its command-line override, SIGTERM and SIGINT, two instances' client names, and no server as expected"
