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
if [[ ! -f "$build/build.ninja" ]]; then
  [[ "$build" == "$root/build/release" ]] || { echo "no build in $build" >&2; exit 1; }
  "$root/scripts/build.sh" release
fi
cmake --build "$build" --target start_stop_harness >/dev/null

work=$(mktemp -d /tmp/tinkertone-rss.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config"
QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" "$root/scripts/with-private-x.sh" --screen 1024x768x24 \
  "$root/scripts/with-private-pulse.sh" "$build/bench/start_stop_harness" "$cycles"
