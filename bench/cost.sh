#!/usr/bin/env bash
# Measures what sound costs: the process's CPU use over ten seconds of playing
# (goal: under 3 % of one core) and the wave layer's underruns over ten seconds of
# dragging every slider (goal: none). Runs the real panel in-process, headless,
# against a private PulseAudio server with a null sink.
#   bench/cost.sh [BUILD_DIR]     (default build/release; builds cost_harness there)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
if [[ ! -f "$build/build.ninja" ]]; then
  [[ "$build" == "$root/build/release" ]] || { echo "no build in $build" >&2; exit 1; }
  "$root/scripts/build.sh" release
fi
cmake --build "$build" --target cost_harness >/dev/null
QT_QPA_PLATFORM=offscreen "$root/scripts/with-private-pulse.sh" "$build/bench/cost_harness"
