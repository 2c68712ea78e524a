#!/usr/bin/env bash
# Runs a command with a private X server (Xvfb, no window manager), so that tests
# show their windows on no one's desktop. The server chooses a free display itself
# and names it once it accepts connections (-displayfd): no number is guessed. The
# command sees DISPLAY, the same in TINKERTONE_PRIVATE_DISPLAY (so that a test can
# tell a private display from the user's), and no WAYLAND_DISPLAY.
#   with-private-x.sh [--screen WIDTHxHEIGHTxDEPTH] COMMAND...   (1280x800x24 unless given)
set -euo pipefail
usage() { echo "usage: $0 [--screen WIDTHxHEIGHTxDEPTH] COMMAND..." >&2; exit 2; }
screen=1280x800x24
while [[ "${1:-}" == --* ]]; do
  case $1 in
    --screen) [[ $# -ge 2 ]] || usage; screen=$2; shift 2 ;;
    --) shift; break ;;
    *) usage ;;
  esac
done
[[ $# -gt 0 ]] || usage
command -v Xvfb >/dev/null || { echo "FAIL: Xvfb is not installed: run scripts/install-deps.sh test" >&2; exit 1; }

dir=$(mktemp -d -t tinkertone-x.XXXXXX)
xvfb=
cleanup() {
  trap : TERM INT HUP
  if [[ -n "$xvfb" ]]; then
    kill -TERM "$xvfb" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$xvfb" 2>/dev/null || break; sleep 0.05; done
    kill -KILL "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap "exit 143" TERM INT HUP

# The display number arrives through a FIFO: read returns as soon as the server is
# ready, or at once with nothing when it ends without starting.
mkfifo "$dir/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 "$screen" 3>"$dir/display" </dev/null >"$dir/xvfb.log" 2>&1 &
xvfb=$!
number=
read -r -t 30 number <"$dir/display" || true
if [[ ! "$number" =~ ^[0-9]+$ ]]; then
  echo "FAIL: the private X server did not start (Xvfb -screen 0 $screen):" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi

export DISPLAY=":$number" TINKERTONE_PRIVATE_DISPLAY=":$number"
unset WAYLAND_DISPLAY
# In the background, so that a signal to the wrapper is handed on at once as SIGTERM
# (an asynchronous command ignores SIGINT) and the server still stopped after it.
"$@" <&0 &
command=$!
trap 'kill -TERM "$command" 2>/dev/null || true' TERM INT HUP
while :; do
  status=0
  wait "$command" || status=$?
  kill -0 "$command" 2>/dev/null || break
done
exit "$status"
