#!/usr/bin/env bash
# Configures and builds one variant into build/<variant>, all of it or only the named targets:
#   build.sh release|plain|address|thread|scratch [TARGET...]
#   TINKERTONE_JOBS limits the parallel jobs (default: every core).
#   release (the program), plain (tests, warnings as errors), address (ASan+UBSan), thread (TSan),
#   scratch (plain with a scratch sound parameter, for the tests labelled scratch; never a release).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
variant=${1:?usage: build.sh release|plain|address|thread|scratch [TARGET...]}
shift
targets=()
for t in "$@"; do targets+=(--target "$t"); done
dir="$root/build/$variant"
args=(-G Ninja -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo)
case "$variant" in
  release) args+=(-DCMAKE_BUILD_TYPE=Release) ;;
  plain) args+=(-DTINKERTONE_WERROR=ON) ;;
  address) args+=(-DTINKERTONE_WERROR=ON -DTINKERTONE_SANITIZE=address) ;;
  thread) args+=(-DTINKERTONE_WERROR=ON -DTINKERTONE_SANITIZE=thread) ;;
  scratch) args+=(-DTINKERTONE_WERROR=ON -DTINKERTONE_SCRATCH_ROW=ON) ;;
  *) echo "unknown variant $variant" >&2; exit 2 ;;
esac
cmake "${args[@]}" >/dev/null
cmake --build "$dir" -j "${TINKERTONE_JOBS:-$(nproc)}" "${targets[@]}"
