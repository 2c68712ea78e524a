#!/usr/bin/env bash
# Measures whether memory stays flat across Start and Stop: the real panel,
# in-process, on a private X server and a private PulseAudio server with a null
# sink, clicked Start and Stop CYCLES times (default 1,000; goal: the resident set
# grows by less than 1 MB after the first cycle).
#   bench/start_stop_rss.sh [CYCLES] [BUILD_DIR]   (default build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cycles=${1:-1000}
build=${2:-$root/build/release}
command -v Xvfb >/dev/null || { echo "Xvfb is not installed: run scripts/install-deps.sh test" >&2; exit 1; }
if [[ ! -f "$build/build.ninja" ]]; then
  [[ "$build" == "$root/build/release" ]] || { echo "no build in $build" >&2; exit 1; }
  "$root/scripts/build.sh" release
fi
cmake --build "$build" --target start_stop_harness >/dev/null

work=$(mktemp -d /tmp/tinkertone-rss.XXXXXX)
xvfb=
cleanup() {
  [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
[[ -s "$work/display" ]] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }

mkdir -p "$work/config"
DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" \
  "$root/scripts/with-private-pulse.sh" "$build/bench/start_stop_harness" "$cycles"
