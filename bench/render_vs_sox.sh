#!/usr/bin/env bash
# Renders 600 s of the panel's starting sound to 8-bit unsigned stereo with
# tinkertone-render, and the same length of two sines with sox, in the same run,
# and prints both times and their ratio. Builds nothing: pass the binary's path,
# or build it first with scripts/build.sh release.
#   bench/render_vs_sox.sh [path/to/tinkertone-render]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=${1:-$root/build/release/tools/tinkertone-render}
[[ -x "$tool" ]] || { echo "no tinkertone-render at $tool (build it with scripts/build.sh release)" >&2; exit 1; }
command -v sox >/dev/null || { echo "sox is missing: install it with scripts/install-deps.sh test" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seconds_of() {  # runs a command, prints its wall time in seconds
  local start end
  start=$(date +%s.%N)
  "$@"
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }'
}

tool_time=$(seconds_of "$tool" --quiet --format u8 -o "$work/tinkertone.wav" --seconds 600)
sox_time=$(seconds_of sox -n -r 22050 -c 2 -b 8 -e unsigned-integer "$work/sox.wav" synth 600 sine 440 sine 442)

echo "tinkertone-render, 600 s u8 stereo: ${tool_time} s ($(stat -c %s "$work/tinkertone.wav") bytes)"
echo "sox synth, 600 s u8 stereo:         ${sox_time} s ($(stat -c %s "$work/sox.wav") bytes)"
awk -v t="$tool_time" -v s="$sox_time" 'BEGIN { printf "ratio tinkertone-render / sox: %.3f (goal: under 0.333)\n", t / s }'
