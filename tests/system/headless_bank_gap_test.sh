#!/usr/bin/env bash
# The real program with --headless and a factory bank with gaps: a file the reader
# refuses (01) and one that vanished after the listing (03, a link to nothing).
# At start each is named once; a MIDI Program Change to a gap, sent by the test's
# probe client on JACK's thread, is logged once by the program's waiting thread
# however often it comes, and a sound or a number beyond the bank logs nothing.
#   with-private-jack.sh headless_bank_gap_test.sh PROGRAM PROBE
set -euo pipefail
program=${1:?usage: headless_bank_gap_test.sh PROGRAM PROBE}
probe=${2:?}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/session.sh"
needs jack_lsp
needs_private_jack

work=$(mktemp -d /tmp/tinkertone-bank-gap.XXXXXX)
program_pid=
cleanup() {
  stop "$program_pid"
  [[ -n "${TINKERTONE_KEEP_TEST_FILES:-}" ]] && echo "kept $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT
die() {
  echo "FAIL: $*" >&2
  cat "$work/program.err" >&2 || true
  exit 1
}

mkdir -p "$work/home" "$work/config" "$work/runtime" "$work/bank"
chmod 700 "$work/runtime"
cp "$session_root/dist/presets/00-start.tinkertone" "$work/bank/00-start.tinkertone"
echo "not a preset" >"$work/bank/01-broken.tinkertone"
cp "$session_root/dist/presets/16-siren.tinkertone" "$work/bank/02-siren.tinkertone"
ln -s "$work/bank/nowhere" "$work/bank/03-gone.tinkertone"
cp "$session_root/dist/presets/14-sub-bass.tinkertone" "$work/bank/04-sub-bass.tinkertone"

env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
  HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
  PULSE_SERVER="unix:$work/no-sound-server" TINKERTONE_CONNECT_OUTPUTS=false TINKERTONE_PRESET_DIR="$work/bank" \
  "$program" --headless >"$work/program.out" 2>"$work/program.err" &
program_pid=$!
for _ in $(seq 400); do
  [[ -s "$work/program.out" ]] && jack_lsp 2>/dev/null | grep -qx 'Tinkertone:midi_in' && break
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.05
done
[[ -s "$work/program.out" ]] || die "headless did not start within 20 s"
for file in 01-broken 03-gone; do
  [[ $(grep -c "^tinkertone: factory bank: $work/bank/$file.tinkertone" "$work/program.err") -eq 1 ]] ||
    die "the start did not name $file.tinkertone once"
done

# Sends the Program Changes given (hex program numbers) from the probe, in one cycle each.
send() {
  local at=0 program
  : >"$work/send.script"
  for program in "$@"; do
    echo "0.$at c0 $program" >>"$work/send.script"
    at=$((at + 1))
  done
  "$probe" probe "$work/send.script" "$work/send.wav" 0.5 Tinkertone:out_1 Tinkertone:out_2 Tinkertone:midi_in \
    >/dev/null || die "the probe did not send"
}
# Waits (10 s at most) until the log names Program Change $1.
logged() {
  for _ in $(seq 200); do
    grep -q "^tinkertone: Program Change $1: the factory bank has no preset $1; the sound stays$" \
      "$work/program.err" && return 0
    sleep 0.05
  done
  die "Program Change $1 to a gap was not logged within 10 s"
}

send 01 01 02 7f
logged 1
# The gap again, then the other gap: its line shows the first was not logged again.
send 01 04 03 01
logged 3
lines=$(grep -c "^tinkertone: Program Change" "$work/program.err" || true)
[[ $lines -eq 2 ]] || die "wanted one line for each gap, got $lines"

kill -TERM "$program_pid"
wait "$program_pid" || die "after SIGTERM the program ended with status $?"
program_pid=
