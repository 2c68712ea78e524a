#!/usr/bin/env bash
# Checks every quoted #include under ROOT against the include-direction table in
# GUIDE (a Markdown table between the include-directions markers). A file belongs
# to the row of the longest folder that starts its path; an entry covers that
# folder only, "name/..." the folder and everything below it, "..." the whole tree.
# Prints each offending file and include, and exits 1 if there is any.
#   check_includes.sh GUIDE ROOT
set -euo pipefail
guide=${1:?usage: check_includes.sh GUIDE ROOT}
root=${2:?usage: check_includes.sh GUIDE ROOT}

table=$(awk '/<!-- include-directions -->/{on=1; next} /<!-- \/include-directions -->/{on=0} on' "$guide" |
  grep -E '^\| *`' | sed -E 's/`//g; s/^\| *//; s/ *\| *$//; s/ *\| */|/; s/, */ /g')
[[ -n "$table" ]] || { echo "no include-direction table in $guide" >&2; exit 2; }

cd "$root"
find . \( -name build -o -name .git -o -name fixture \) -prune -o \( -name '*.cpp' -o -name '*.h' \) -print |
  sed 's|^\./||' | sort |
  awk -v table="$table" '
    BEGIN {
      n = split(table, rows, "\n")
      for (i = 1; i <= n; i++) { split(rows[i], cell, "|"); folder[i] = cell[1]; allowed[i] = cell[2] }
    }
    function row_of(path,    i, best, len) {
      best = 0; len = -1
      for (i = 1; i <= n; i++)
        if (index(path, folder[i] "/") == 1 && length(folder[i]) > len) { best = i; len = length(folder[i]) }
      return best
    }
    function covers(entry, dir) {
      if (entry == "...") return 1
      if (entry ~ /\/\.\.\.$/) { sub(/\/\.\.\.$/, "", entry); return dir == entry || index(dir, entry "/") == 1 }
      return dir == entry
    }
    {
      file = $0; r = row_of(file)
      if (r == 0) { print file ": its folder has no row in the include-direction table"; bad = 1; next }
      while ((getline line < file) > 0) {
        if (line !~ /^[ \t]*#[ \t]*include[ \t]*"/) continue
        inc = line; sub(/^[^"]*"/, "", inc); sub(/".*$/, "", inc)
        if (inc !~ /\//) continue   # beside the including file
        dir = inc; sub(/\/[^\/]*$/, "", dir)
        ok = 0; m = split(allowed[r], entries, " ")
        for (k = 1; k <= m; k++) if (covers(entries[k], dir)) { ok = 1; break }
        if (!ok) { print file ": includes \"" inc "\", which " folder[r] "/ may not use"; bad = 1 }
      }
      close(file)
    }
    END { exit bad }'
