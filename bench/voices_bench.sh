#!/usr/bin/env bash
# The cost of held notes, the plugin against mda-lv2's JX10, in one run (see
# bench/voices_bench.cpp). Installs mda-lv2 and lv2ls where missing (CI never runs this).
#   bench/voices_bench.sh [BUILD_DIR]     (default build/release; builds voices_bench there)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
"$root/scripts/install-deps.sh" bench
if [[ ! -f "$build/build.ninja" ]]; then
  [[ "$build" == "$root/build/release" ]] || { echo "no build in $build" >&2; exit 1; }
  "$root/scripts/build.sh" release voices_bench
fi
cmake --build "$build" --target voices_bench >/dev/null
uri=$(lv2ls | grep -m1 '/JX10$') || { echo "lv2ls lists no JX10" >&2; exit 1; }
"$build/bench/voices_bench" "$uri"
