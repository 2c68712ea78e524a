#!/usr/bin/env bash
# The tree keeps the include directions of docs/architecture.md, and the checker
# itself refuses a fixture that breaks them (so it cannot pass everything).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
guide="$root/docs/architecture.md"
check="$here/check_includes.sh"

if ! out=$("$check" "$guide" "$root"); then
  echo "FAIL: includes against the direction table:" >&2
  echo "$out" >&2
  exit 1
fi

if out=$("$check" "$guide" "$here/fixture"); then
  echo "FAIL: the checker accepted the fixture's forbidden include" >&2
  exit 1
fi
expected='engine/forbidden.cpp: includes "output/output_source.h", which engine/ may not use'
if [[ "$out" != "$expected" ]]; then
  echo "FAIL: the checker's verdict on the fixture was not the one forbidden include:" >&2
  echo "$out" >&2
  exit 1
fi
echo "include directions hold; the fixture's forbidden include is refused"
