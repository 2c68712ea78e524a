#!/usr/bin/env bash
# ctest knows every test of every GoogleTest binary of the build, and the checker
# itself refuses a fixture registered by suite name (so it cannot pass everything).
#   registration_test.sh BINARIES CTEST BUILD_DIR FIXTURE_DIR
set -euo pipefail
binaries=${1:?usage: registration_test.sh BINARIES CTEST BUILD_DIR FIXTURE_DIR}
ctest=${2:?}
build=${3:?}
fixture=${4:?}
check="$(cd "$(dirname "$0")" && pwd)/check_registration.py"

if ! out=$(python3 "$check" "$binaries" "$ctest" "$build"); then
  echo "FAIL: tests that ctest does not run:" >&2
  echo "$out" >&2
  exit 1
fi

if out=$(python3 "$check" "$fixture/gtest_binaries.txt" "$ctest" "$fixture"); then
  echo "FAIL: the checker accepted the fixture's unregistered suite" >&2
  exit 1
fi
expected='fixture_script: has no label
registration_fixture: lists Unregistered.IsBuiltButNeverRun, which ctest does not know
registration_fixture: fixture_whole runs only the tests its filter names'
if [[ "$out" != "$expected" ]]; then
  echo "FAIL: the checker's verdict on the fixture was not its three faults:" >&2
  echo "$out" >&2
  exit 1
fi
echo "ctest knows every test of $(wc -l <"$binaries") binaries; the fixture's faults are refused"
