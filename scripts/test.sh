#!/usr/bin/env bash
# Installs what is missing, checks the format, builds every variant and runs
# every test headless: the plain build (warnings as errors), then the scratch row's
# build (only what its tests need), then AddressSanitizer with
# UndefinedBehaviorSanitizer, then ThreadSanitizer, then the release build's unit and
# integration tests. Sound tests play into a private PulseAudio server with a null
# sink.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" test
"$root/scripts/check-format.sh"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}

run_variant() {
  local variant=$1 targets=() labels=()
  # A scratch sound parameter added to the table: its tests and the bundle's check.
  if [[ $variant == scratch ]]; then
    targets=(scratch_row_tests tinkertone-render tinkertone_lv2)
    labels=(-L scratch)
  fi
  # Release runs the code as it ships, but only its unit and integration tests: the
  # panel and system suites would add several minutes for the same code the plain
  # build runs them on. It builds as users build it, without -Werror: at -O3 GCC 12
  # warns (-Wrestrict) inside the standard library's own string code.
  [[ $variant == release ]] && labels=(-L 'unit|integration')
  echo "=== $variant build"
  "$root/scripts/build.sh" "$variant" "${targets[@]}"
  echo "=== $variant tests"
  "$root/scripts/with-private-pulse.sh" \
    ctest --test-dir "$root/build/$variant" --output-on-failure -j "${TINKERTONE_JOBS:-$(nproc)}" --timeout 300 \
    "${labels[@]}"
}

# Variants may be named to run fewer: scripts/test.sh plain
if [[ $# -eq 0 ]]; then set -- plain scratch address thread release; fi
for v in "$@"; do run_variant "$v"; done
