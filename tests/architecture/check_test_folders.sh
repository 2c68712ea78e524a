#!/usr/bin/env bash
# Checks that ROOT/tests mirrors the product: every folder tests/X below it names a
# folder X of ROOT, except the folders that test the whole or serve every suite
# (support, architecture, install, package, system, and what is below them).
# Prints each stray folder and exits 1 if there is any.
#   check_test_folders.sh ROOT
set -euo pipefail
root=${1:?usage: check_test_folders.sh ROOT}
cd "$root/tests"
bad=0
while IFS= read -r dir; do
  dir=${dir#./}
  case "${dir%%/*}" in support | architecture | install | package | system) continue ;; esac
  if [[ ! -d "$root/$dir" ]]; then
    echo "tests/$dir: no folder $dir/ for it to test"
    bad=1
  fi
done < <(find . -mindepth 1 -type d | sort)
exit "$bad"
