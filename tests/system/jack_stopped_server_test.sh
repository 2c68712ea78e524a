#!/usr/bin/env bash
# The real program as a JACK client whose server is stopped (SIGSTOP) and never
# resumed: Escape must still end it, with status 0, once idle and once while it
# plays. Before the close was bounded, the program stayed blocked until the server
# ran again.
#   with-private-x.sh with-private-jack.sh jack_stopped_server_test.sh PROGRAM
set -euo pipefail
program=${1:?usage: jack_stopped_server_test.sh PROGRAM}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/session.sh"
needs jack_lsp xdotool
needs_private_x
needs_private_jack

work=$(mktemp -d /tmp/tinkertone-jack-stopped.XXXXXX)
program_pid=
cleanup() {
  [[ -n "$program_pid" ]] && kill -KILL "$program_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Once the program is gone the server is let run again and, once it has dropped the
# client that vanished while it was stopped, asked to end (asked before that, jackd
# 1.9 was seen still there 30 s later).
end_server() {
  kill -CONT "$(jack_server --pid)"
  for _ in $(seq 300); do
    jack_lsp 2>/dev/null | grep -q '^Tinkertone:' || break
    sleep 0.05
  done
  jack_server --stop
}

mkdir -p "$work/home" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"

# One run on the server that runs: the program, Start when asked, the server stopped, Escape.
run_case() {
  local name=$1 start=$2
  env HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
    PULSE_SERVER="unix:$work/no-sound-server" QT_QPA_PLATFORM=xcb "$program" >"$work/program.log" 2>&1 &
  program_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tinkertone$' | head -n 1) ||
    { fail "$name: no window titled Tinkertone appeared"; kill -KILL "$program_pid"; program_pid=; return; }
  # The client is up once its port is listed (jack_lsp may be turned away by a busy server).
  local ported=
  for _ in $(seq 100); do
    jack_lsp 2>/dev/null | grep -qx 'Tinkertone:midi_in' && { ported=1; break; }
    sleep 0.1
  done
  [[ -n "$ported" ]] || { fail "$name: the program's JACK client did not appear"; kill -KILL "$program_pid"; program_pid=; return; }
  if [[ -n "$start" ]]; then
    click_start
    # Playing once its outputs are connected to the playback ports (done at the open).
    local playing=
    for _ in $(seq 100); do
      jack_lsp -c 2>/dev/null | grep -A1 -x 'Tinkertone:out_1' | grep -q 'system:playback' && { playing=1; break; }
      sleep 0.1
    done
    [[ -n "$playing" ]] || fail "$name: Start did not connect the outputs"
  fi

  kill -STOP "$(jack_server --pid)"
  xdotool windowfocus --sync "$window" key Escape || true
  # A generous bound only keeps a broken run from hanging: the close itself is bounded
  # at a second. A stopped server is only a stall: no box comes to be answered.
  local ended=
  for _ in $(seq 400); do
    kill -0 "$program_pid" 2>/dev/null || { ended=1; break; }
    sleep 0.05
  done
  if [[ -z "$ended" ]]; then
    fail "$name: Escape did not end the program while its JACK server was stopped"
    kill -KILL "$program_pid" 2>/dev/null || true
  fi
  local status=0
  wait "$program_pid" || status=$?
  program_pid=
  [[ -z "$ended" || $status -eq 0 ]] || fail "$name: the program ended with status $status: $(cat "$work/program.log")"
}

run_case idle ""
end_server
jack_server --start
run_case playing 1
end_server

[[ $failures -eq 0 ]] || exit 1
echo "a stopped JACK server: Escape ended the program, idle and playing, with status 0"
