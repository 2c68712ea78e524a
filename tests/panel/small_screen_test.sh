#!/usr/bin/env bash
# Runs the panel's screen test on a private X server with no window manager, of
# the size given: small_screen_test.sh WIDTHxHEIGHT fit|scroll TEST_PROGRAM
set -euo pipefail
size=${1:?usage: small_screen_test.sh WIDTHxHEIGHT fit|scroll TEST_PROGRAM}
expected=${2:?}
program=${3:?}
here=$(cd "$(dirname "$0")" && pwd)
# Under the sanitizers: what Qt's desktop integration keeps inside the uninstrumented
# D-Bus library on a real X server is suppressed, as for the program's start-up test.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/../support/lsan.supp"
export TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}ignore_noninstrumented_modules=1"
command -v Xvfb >/dev/null || { echo "FAIL: this test needs Xvfb (Debian package xvfb)" >&2; exit 1; }
work=$(mktemp -d /tmp/tinkertone-screen.XXXXXX)
xvfb=
cleanup() {
  [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -nolisten tcp -screen 0 "${size}x24" 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
[[ -s "$work/display" ]] || { echo "FAIL: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
env -u WAYLAND_DISPLAY DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" \
  HOME="$work" "$program" "$expected"
