#!/usr/bin/env bash
# Runs a command with a private JACK server: jackd with the dummy driver under a name
# no other server has, so that tests never reach the user's server or another
# test's. The command sees JACK_DEFAULT_SERVER (that name), JACK_NO_START_SERVER=1
# (no client starts a server by itself), JACK_NO_AUDIO_RESERVATION=1 and
# TINKERTONE_JACK_DIR (the server's log, jackd.log, is there).
#   with-private-jack.sh [--rate HZ] [--period FRAMES] [--port-max N] COMMAND...
#                                  (48000 Hz, 256 frames and jackd's own port limit unless given;
#                                  the dummy driver's four system ports fill a limit of 5)
# From inside COMMAND, for tests of a server that goes away:
#   with-private-jack.sh --stop    ends the server and returns once it is gone
#   with-private-jack.sh --start [--rate HZ] [--period FRAMES] [--port-max N]
#                                  starts it again under the same name, at the same
#                                  rate, period and port limit unless given ("--port-max 0": jackd's own)
#   with-private-jack.sh --pid     prints the running server's process id
# A server is only ever ended with SIGTERM: one killed with SIGKILL keeps its entry in
# JACK's machine-wide registry of eight servers (/dev/shm/jack-shm-registry) until a
# server of the same name starts again, which under a never-reused name is never.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
self="$here/$(basename "$0")"
usage() {
  echo "usage: $0 [--rate HZ] [--period FRAMES] [--port-max N] COMMAND...   or, inside COMMAND: $0 --stop|--start|--pid" >&2
  exit 2
}
say() { echo "with-private-jack: $*" >&2; }

# Waits until process $1 is gone, at most $2 seconds; fails if it is still there.
gone_within() {
  local i
  for ((i = 0; i < $2 * 20; i++)); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.05; done
  ! kill -0 "$1" 2>/dev/null
}

# Ends the running server with SIGTERM (continuing it first, should a test have
# stopped it) and waits until it is gone, at most 20 s.
stop_server() {
  local pid
  pid=$(cat "$TINKERTONE_JACK_DIR/pid" 2>/dev/null) || return 0
  rm -f "$TINKERTONE_JACK_DIR/pid"
  kill -TERM "$pid" 2>/dev/null || return 0
  kill -CONT "$pid" 2>/dev/null || true
  gone_within "$pid" 20 && return 0
  # Hung: killed, and its registry entry taken back by a server of the same name,
  # which takes a dead server's entry over and gives it up when it ends.
  say "jackd $JACK_DEFAULT_SERVER (pid $pid) did not end within 20 s of SIGTERM: killed"
  kill -KILL "$pid" 2>/dev/null || true
  gone_within "$pid" 5 || true
  jackd -n "$JACK_DEFAULT_SERVER" -d dummy </dev/null >>"$TINKERTONE_JACK_DIR/jackd.log" 2>&1 9>&- &
  local again=$!
  jack_wait -w -t 10 >/dev/null 2>&1 || true
  kill -TERM "$again" 2>/dev/null || true
  gone_within "$again" 20 || say "the server that was to take the entry back did not end either"
  return 1
}

# Starts the server through a keeper in a session of its own, away from this process
# tree: a test runner that times a test out kills the test's whole tree with SIGKILL.
# The keeper ends the server with SIGTERM as soon as the wrapper is gone, however it
# ended. Waits until the server answers (jack_wait), at most 30 s.
start_server() {
  setsid -f "$self" --keep </dev/null >>"$TINKERTONE_JACK_DIR/keeper.log" 2>&1 9>&-
  local i pid=
  for _ in $(seq 200); do pid=$(cat "$TINKERTONE_JACK_DIR/pid" 2>/dev/null) && break; sleep 0.05; done
  if [[ -n "$pid" ]]; then
    # jack_wait -w asks once a second; asking at once from the start saves most of one.
    for _ in $(seq 200); do
      [[ "$(jack_wait -c 2>/dev/null)" == running ]] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    # A client that knocks while the server is still starting can be turned away:
    # ask again while the server lives.
    for i in 1 2 3; do
      kill -0 "$pid" 2>/dev/null || break
      jack_wait -w -t 10 >/dev/null 2>&1 && return 0
    done
    stop_server || true
  fi
  read -r rate period ports <"$TINKERTONE_JACK_DIR/options"
  echo "FAIL: the private JACK server did not start (jackd -n $JACK_DEFAULT_SERVER -d dummy -r $rate -p $period, port limit $ports):" >&2
  cat "$TINKERTONE_JACK_DIR/jackd.log" "$TINKERTONE_JACK_DIR/keeper.log" >&2 2>/dev/null || true
  return 1
}

# The keeper: the server's parent, detached from the wrapper's tree. The wrapper
# holds the only writer of the FIFO "alive" (its descriptor 9, which nothing it
# starts inherits); reading it ends when the wrapper does.
keep() {
  exec 3<>"$TINKERTONE_JACK_DIR/alive" 4<"$TINKERTONE_JACK_DIR/alive" 3>&-
  read -r rate period ports <"$TINKERTONE_JACK_DIR/options"
  local limit=()
  [[ "$ports" -gt 0 ]] && limit=(-p "$ports")
  # A generous client time-out: on a loaded machine (sanitizer builds, parallel
  # suites) the default half second lets the server evict a slow client.
  jackd -n "$JACK_DEFAULT_SERVER" -t 10000 "${limit[@]}" -d dummy -r "$rate" -p "$period" \
    </dev/null >>"$TINKERTONE_JACK_DIR/jackd.log" 2>&1 4<&- &
  local pid=$!
  echo "$pid" >"$TINKERTONE_JACK_DIR/pid.new"
  mv "$TINKERTONE_JACK_DIR/pid.new" "$TINKERTONE_JACK_DIR/pid"
  { read -r _ <&4 || true; kill -TERM "$pid" 2>/dev/null; kill -CONT "$pid" 2>/dev/null; } &
  local watcher=$!
  exec 4<&-
  wait "$pid" || true
  kill "$watcher" 2>/dev/null || true
  # A wrapper that was killed (gone, or a zombie not yet reaped) left its directory behind.
  local state
  state=$(ps -o stat= -p "$(cat "$TINKERTONE_JACK_DIR/wrapper")" 2>/dev/null) || true
  [[ -n "$state" && "$state" != Z* ]] || rm -rf "$TINKERTONE_JACK_DIR"
}

# Reads --rate, --period and --port-max into rate, period and ports; the rest is left in args.
read_options() {
  args=()
  while [[ "${1:-}" == --* ]]; do
    case $1 in
      --rate) [[ $# -ge 2 ]] || usage; rate=$2; shift 2 ;;
      --period) [[ $# -ge 2 ]] || usage; period=$2; shift 2 ;;
      --port-max) [[ $# -ge 2 ]] || usage; ports=$2; shift 2 ;;
      --) shift; break ;;
      *) usage ;;
    esac
  done
  [[ "$rate" =~ ^[1-9][0-9]*$ && "$period" =~ ^[1-9][0-9]*$ && "$ports" =~ ^[0-9]+$ ]] || usage
  args=("$@")
}

case "${1:-}" in
  --stop | --start | --pid)
    [[ -n "${TINKERTONE_JACK_DIR:-}" && -p "$TINKERTONE_JACK_DIR/alive" ]] ||
      { say "$1 works only inside a command run by $0"; exit 2; }
    case $1 in
      --stop) stop_server ;;
      --start)
        [[ ! -f "$TINKERTONE_JACK_DIR/pid" ]] || { say "the server already runs"; exit 1; }
        read -r rate period ports <"$TINKERTONE_JACK_DIR/options"
        shift
        read_options "$@"
        [[ ${#args[@]} -eq 0 ]] || usage
        echo "$rate $period $ports" >"$TINKERTONE_JACK_DIR/options"
        start_server ;;
      --pid) cat "$TINKERTONE_JACK_DIR/pid" ;;
    esac
    exit ;;
  --keep) keep; exit ;;
esac

rate=48000 period=256 ports=0
read_options "$@"
set -- "${args[@]}"
[[ $# -gt 0 ]] || usage
for tool in jackd jack_wait setsid; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed: run scripts/install-deps.sh test" >&2; exit 1; }
done

# The name says which command it serves; the wrapper's process id makes it unique.
tag=
for word in "$@"; do
  case $word in bash | sh | env | -* | *=* | *" "*) ;; *) tag=$(basename "$word"); tag=${tag%%.*}; break ;; esac
done
tag=${tag//[^A-Za-z0-9_-]/}
export JACK_DEFAULT_SERVER="tinkertone-${tag:+${tag:0:40}-}$$"
export JACK_NO_START_SERVER=1 JACK_NO_AUDIO_RESERVATION=1
TINKERTONE_JACK_DIR=$(mktemp -d -t tinkertone-jack.XXXXXX)
export TINKERTONE_JACK_DIR
echo "$rate $period $ports" >"$TINKERTONE_JACK_DIR/options"
echo "$$" >"$TINKERTONE_JACK_DIR/wrapper"
mkfifo "$TINKERTONE_JACK_DIR/alive"
exec 9<>"$TINKERTONE_JACK_DIR/alive"
cleanup() {
  trap : TERM INT HUP
  stop_server || true
  exec 9>&-
  rm -rf "$TINKERTONE_JACK_DIR"
}
trap cleanup EXIT
trap "exit 143" TERM INT HUP

start_server || exit 1
# In the background, so that a signal to the wrapper is handed on at once as SIGTERM
# (an asynchronous command ignores SIGINT) and the server still stopped after it.
"$@" 9>&- <&0 &
command=$!
trap 'kill -TERM "$command" 2>/dev/null || true' TERM INT HUP
while :; do
  status=0
  wait "$command" || status=$?
  kill -0 "$command" 2>/dev/null || break
done
exit "$status"
