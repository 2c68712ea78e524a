#!/usr/bin/env bash
# The private X and JACK servers' wrappers: each runs its command with its server,
# fails clearly when the server cannot start, and leaves nothing behind: no server,
# no files of its own, no entry in JACK's machine-wide registry of servers (which
# only a server that ended by SIGTERM gives up), even when the wrapper itself is
# killed with SIGKILL, as a test runner's time-out does.
#   private_servers_test.sh
set -euo pipefail
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)
registry=/dev/shm/jack-shm-registry
work=$(mktemp -d /tmp/tinkertone-servers-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
# The wrappers' own files go here, where the test can see that none remain.
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR" "$work/fake"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
nothing_left() {  # WHAT
  [[ -z "$(ls -A "$TMPDIR")" ]] || fail "$1: left $(ls -A "$TMPDIR")"
}
registered() { strings -n 3 "$registry" 2>/dev/null | grep -qF "jack-0:$1:"; }

# --- X: the command runs on the server's display, the display is gone after it.
scripts_x() { bash "$scripts/with-private-x.sh" "$@"; }
scripts_x --screen 1024x768x24 bash -c 'echo "$DISPLAY $TINKERTONE_PRIVATE_DISPLAY"; xdpyinfo | grep dimensions' \
  >"$work/x.out" 2>"$work/x.err" || fail "with-private-x.sh failed: $(cat "$work/x.err")"
read -r display private <"$work/x.out" || true
[[ "$display" =~ ^:[0-9]+$ && "$private" == "$display" ]] || fail "the command saw DISPLAY '$display', marker '$private'"
grep -q '1024x768 pixels' "$work/x.out" || fail "the screen is not 1024x768: $(cat "$work/x.out")"
n=${display#:}
[[ -n "$n" && ! -e "/tmp/.X11-unix/X$n" && ! -e "/tmp/.X$n-lock" ]] || fail "display $display was left running"
nothing_left "with-private-x.sh"

# --- X and JACK: a server that cannot start is named, with its own words, and the
# command never runs. A fake server that fails, and a real X server asked the impossible.
printf '#!/bin/sh\necho "fake server: refused" >&2\nexit 1\n' >"$work/fake/Xvfb"
cp "$work/fake/Xvfb" "$work/fake/jackd"
chmod +x "$work/fake/Xvfb" "$work/fake/jackd"
while read -r wrapper why path options; do
  status=0
  [[ $path == fake ]] && path="$work/fake:$PATH" || path=$PATH
  # shellcheck disable=SC2086
  PATH=$path bash "$scripts/$wrapper" $options touch "$work/ran" >/dev/null 2>"$work/err" || status=$?
  [[ $status -eq 1 ]] || fail "$wrapper with $why: status $status, not 1"
  grep -q "did not start" "$work/err" || fail "$wrapper with $why did not say the server did not start: $(cat "$work/err")"
  [[ $path == "$PATH" ]] || grep -q "fake server: refused" "$work/err" || fail "$wrapper with $why did not show the server's words"
  [[ ! -e "$work/ran" ]] || fail "$wrapper with $why ran the command"
  rm -f "$work/ran"
  nothing_left "$wrapper with $why"
done <<'END'
with-private-x.sh    a-failing-Xvfb      fake
with-private-x.sh    an-impossible-depth real --screen 640x480x7
with-private-jack.sh a-failing-jackd     fake
END

# --- JACK: the command's server answers at the rate and period asked; stopped and
# started again from inside the command, it answers again under the same name; the
# wrapper ends it, and the registry keeps no entry for it.
cat >"$work/inside.sh" <<'END'
set -e
echo "$JACK_DEFAULT_SERVER $JACK_NO_START_SERVER $(jack_samplerate) $(jack_bufsize)"
first=$(bash "$1" --pid)
bash "$1" --stop
! kill -0 "$first" 2>/dev/null
! jack_lsp >/dev/null 2>&1
bash "$1" --start
second=$(bash "$1" --pid)
[ "$second" != "$first" ]
jack_lsp | grep -qx system:playback_1
echo "restarted $second"
END
bash "$scripts/with-private-jack.sh" --rate 44100 --period 128 bash "$work/inside.sh" "$scripts/with-private-jack.sh" \
  >"$work/jack.out" 2>"$work/jack.err" || fail "with-private-jack.sh, stopped and started inside: $(cat "$work/jack.err")"
read -r name no_start rate period <"$work/jack.out" || true
[[ "$name" == tinkertone-* && $no_start == 1 && $rate == 44100 && $period == 128 ]] ||
  fail "the command saw '$(head -n 1 "$work/jack.out")', wanted its server's name, 1, 44100 and 128"
grep -q '^restarted ' "$work/jack.out" || fail "the server did not stop and start again from inside the command"
server=$(sed -n 's/^restarted //p' "$work/jack.out")
[[ -z "$server" ]] || ! kill -0 "$server" 2>/dev/null || fail "the restarted server (pid $server) still runs"
registered "$name" && fail "the registry still holds an entry for $name"
nothing_left "with-private-jack.sh"

# --- JACK: the wrapper killed with SIGKILL while its command runs; its server still
# ends by SIGTERM (its registry entry is given up) and its files go with it.
bash "$scripts/with-private-jack.sh" bash -c 'echo "$JACK_DEFAULT_SERVER $(bash "$0" --pid)" >"$1.new"; mv "$1.new" "$1"; exec sleep 60' \
  "$scripts/with-private-jack.sh" "$work/killed" 2>"$work/killed.err" &
wrapper=$!
for _ in $(seq 400); do [[ -s "$work/killed" ]] && break; kill -0 "$wrapper" 2>/dev/null || break; sleep 0.05; done
read -r name server <"$work/killed" || fail "the wrapper to be killed did not run its command: $(cat "$work/killed.err")"
sleeper=$(pgrep -P "$wrapper" sleep || true)
kill -KILL "$wrapper"
wait "$wrapper" 2>/dev/null || true
[[ -n "$sleeper" ]] && kill "$sleeper" 2>/dev/null || true
if [[ -n "${server:-}" ]]; then
  for _ in $(seq 400); do kill -0 "$server" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$server" 2>/dev/null && fail "the server of a killed wrapper (pid $server) still runs"
  registered "$name" && fail "the registry still holds an entry for $name, whose wrapper was killed"
  for _ in $(seq 100); do [[ -z "$(ls -A "$TMPDIR")" ]] && break; sleep 0.05; done
  nothing_left "a killed with-private-jack.sh"
fi

[[ $failures -eq 0 ]] || exit 1
echo "private X and JACK servers: started, stopped, restarted, refused and killed, with nothing left behind"
