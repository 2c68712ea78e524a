#!/usr/bin/env bash
# The tests of a folder X/ are under tests/X/, and the checker itself refuses a
# fixture's tests/ui_layer, named after no folder (so it cannot pass everything).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
check="$here/check_test_folders.sh"

if ! out=$("$check" "$root"); then
  echo "FAIL: test folders that mirror no folder of the product:" >&2
  echo "$out" >&2
  exit 1
fi

if out=$("$check" "$here/fixture"); then
  echo "FAIL: the checker accepted the fixture's tests/ui_layer" >&2
  exit 1
fi
expected='tests/ui_layer: no folder ui_layer/ for it to test'
if [[ "$out" != "$expected" ]]; then
  echo "FAIL: the checker's verdict on the fixture was not its one stray folder:" >&2
  echo "$out" >&2
  exit 1
fi
echo "every test folder mirrors a folder of the product; the fixture's stray one is refused"
