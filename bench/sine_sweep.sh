#!/usr/bin/env bash
# The exhaustive proof of the engine's fast sine: sine_sweep against the C
# library's default sin and against the one its FMA and AVX2 variants are
# forced off for. Run it again whenever the C library changes.
#   bench/sine_sweep.sh [path/to/sine_sweep]   (build it with scripts/build.sh release sine_sweep)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sweep=${1:-$root/build/release/bench/sine_sweep}
[[ -x "$sweep" ]] || { echo "no sine_sweep at $sweep (build it with scripts/build.sh release sine_sweep)" >&2; exit 1; }

status=0
echo "== default C library sine"
env -u GLIBC_TUNABLES "$sweep" --threads 8 || status=1
echo "== C library sine without its FMA and AVX2 variants"
GLIBC_TUNABLES=glibc.cpu.hwcaps=-FMA,-AVX2 "$sweep" --threads 8 || status=1
if [[ $status -eq 0 ]]; then echo "sweep passed: no mismatch under either variant"; else echo "sweep FAILED"; fi
exit $status
