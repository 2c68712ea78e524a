#!/usr/bin/env bash
# Runs the panel's screen test on the private X server it runs under, whose screen
# has the size the test is about (and no window manager):
#   with-private-x.sh --screen WIDTHxHEIGHTxDEPTH small_screen_test.sh fit|scroll TEST_PROGRAM
set -euo pipefail
expected=${1:?usage: small_screen_test.sh fit|scroll TEST_PROGRAM}
program=${2:?}
here=$(cd "$(dirname "$0")" && pwd)
[[ -n "${TINKERTONE_PRIVATE_DISPLAY:-}" && "${DISPLAY:-}" == "$TINKERTONE_PRIVATE_DISPLAY" ]] ||
  { echo "FAIL: run this test under scripts/with-private-x.sh" >&2; exit 1; }
# Under the sanitizers: what Qt's desktop integration keeps inside the uninstrumented
# D-Bus library on a real X server is suppressed, as for the program's start-up test.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/../support/lsan.supp"
export TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}ignore_noninstrumented_modules=1"
work=$(mktemp -d /tmp/tinkertone-screen.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" HOME="$work" "$program" "$expected"
