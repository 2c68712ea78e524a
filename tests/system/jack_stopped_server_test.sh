#!/usr/bin/env bash
# The real program as a JACK client whose server is stopped (SIGSTOP) and never
# resumed: Escape must still end it, with status 0, once idle and once while it
# plays. Before the close was bounded, the program stayed blocked until the server
# ran again.
#   jack_stopped_server_test.sh PROGRAM
set -euo pipefail
program=${1:?usage: jack_stopped_server_test.sh PROGRAM}
here=$(cd "$(dirname "$0")" && pwd)

for tool in jackd jack_wait jack_lsp Xvfb xdotool; do
  command -v "$tool" >/dev/null || {
    echo "FAIL: this test needs $tool (Debian packages jackd2, xvfb, xdotool)" >&2
    exit 1
  }
done

work=$(mktemp -d /tmp/tinkertone-jack-stopped.XXXXXX)
jackd_pid= xvfb_pid= program_pid=
# Once the program is gone the server is let run again and, once it has dropped the
# client that vanished while it was stopped, asked to end (asked before that, jackd
# 1.9 was seen still there 30 s later). Killing it is the last resort: a killed
# server keeps its entry in JACK's registry of servers.
end_jackd() {
  [[ -n "$jackd_pid" ]] || return 0
  kill -CONT "$jackd_pid" 2>/dev/null || true
  for _ in $(seq 300); do
    jack_lsp 2>/dev/null | grep -q '^Tinkertone:' || break
    sleep 0.05
  done
  kill -TERM "$jackd_pid" 2>/dev/null || true
  for _ in $(seq 200); do kill -0 "$jackd_pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$jackd_pid" 2>/dev/null && echo "note: jackd did not end; killed" >&2
  kill -KILL "$jackd_pid" 2>/dev/null || true
  wait "$jackd_pid" 2>/dev/null || true
  jackd_pid=
}
cleanup() {
  [[ -n "$program_pid" ]] && kill -KILL "$program_pid" 2>/dev/null || true
  end_jackd
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/../support/lsan.supp"
export TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}ignore_noninstrumented_modules=1"
export JACK_NO_START_SERVER=1 JACK_NO_AUDIO_RESERVATION=1

mkdir -p "$work/home" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x800x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
[[ -s "$work/display" ]] || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"

# Clicks the panel item whose centre is at (X, Y) dialog units (the panel is 612 x 183).
click() {
  local geometry width height
  geometry=$(xdotool getwindowgeometry --shell "$window")
  width=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
  height=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
  xdotool mousemove --window "$window" $(($1 * width / 612)) $(($2 * height / 183)) click 1
}

# One run: a fresh server, the program, Start when asked, the server stopped, Escape.
run_case() {
  local name=$1 start=$2
  # A server that cannot end cleanly is killed, which leaves its entry in JACK's
  # registry of servers (eight at most on the machine) until a server of the same
  # name starts: so the name is the same for each run of this build's test, and
  # differs between builds and worktrees.
  export JACK_DEFAULT_SERVER="tinkertone-stopped-$(cksum <<<"$program" | cut -d' ' -f1)-$name"
  jackd -n "$JACK_DEFAULT_SERVER" -t 10000 -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
  jackd_pid=$!
  local answered=
  for _ in 1 2 3 4 5; do
    jack_wait -w -t 10 >/dev/null 2>&1 && { answered=1; break; }
    kill -0 "$jackd_pid" 2>/dev/null || break
    sleep 0.2
  done
  [[ -n "$answered" ]] || { fail "$name: jackd did not start: $(cat "$work/jackd.log")"; end_jackd; return; }

  env -u WAYLAND_DISPLAY HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
    PULSE_SERVER="unix:$work/no-sound-server" QT_QPA_PLATFORM=xcb "$program" >"$work/program.log" 2>&1 &
  program_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tinkertone$' | head -n 1) ||
    { fail "$name: no window titled Tinkertone appeared"; kill -KILL "$program_pid"; program_pid=; end_jackd; return; }
  # The client is up once its port is listed (jack_lsp may be turned away by a busy server).
  local ported=
  for _ in $(seq 100); do
    jack_lsp 2>/dev/null | grep -qx 'Tinkertone:midi_in' && { ported=1; break; }
    sleep 0.1
  done
  [[ -n "$ported" ]] || { fail "$name: the program's JACK client did not appear"; kill -KILL "$program_pid"; program_pid=; end_jackd; return; }
  if [[ -n "$start" ]]; then
    click 545 152
    # Playing once its outputs are connected to the playback ports (done at the open).
    local playing=
    for _ in $(seq 100); do
      jack_lsp -c 2>/dev/null | grep -A1 -x 'Tinkertone:out_1' | grep -q 'system:playback' && { playing=1; break; }
      sleep 0.1
    done
    [[ -n "$playing" ]] || fail "$name: Start did not connect the outputs"
  fi

  kill -STOP "$jackd_pid"
  xdotool windowfocus --sync "$window" key Escape || true
  # A generous bound only keeps a broken run from hanging: the close itself is bounded
  # at a second. A playing program may meanwhile have given its silent device up and
  # said so: the box is answered and the panel closed again.
  local ended=
  for _ in $(seq 400); do
    kill -0 "$program_pid" 2>/dev/null || { ended=1; break; }
    if box=$(xdotool search --onlyvisible --name '^Corvane$' 2>/dev/null | head -n 1) && [[ -n "$box" ]]; then
      xdotool windowfocus --sync "$box" key Return || true
      xdotool windowfocus --sync "$window" key Escape || true
    fi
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
  end_jackd
}

run_case idle ""
run_case playing 1

[[ $failures -eq 0 ]] || exit 1
echo "a stopped JACK server: Escape ended the program, idle and playing, with status 0"
