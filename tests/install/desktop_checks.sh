# The desktop's own validators, read by the rules each one needs, and the check that
# a program's manual page lists what its --help lists. Sourced by the
# install tests; each function prints why it fails and returns non-zero.

# desktop-file-validate exits 0 on hints: any output at all is a finding.
check_desktop_file() {
  local output status=0
  output=$(desktop-file-validate "$1" 2>&1) || status=$?
  [[ $status -eq 0 && -z "$output" ]] && return 0
  echo "desktop-file-validate $1 (status $status): $output"
  return 1
}

# appstreamcli: status 0 and no error or warning line. --no-net: there is no network.
check_metainfo() {
  local output status=0
  output=$(appstreamcli validate --no-net "$1" 2>&1) || status=$?
  [[ $status -eq 0 ]] && ! grep -q '^[EW]:' <<<"$output" && return 0
  echo "appstreamcli validate --no-net $1 (status $status): $output"
  return 1
}

# man prints formatting warnings on standard error and exits 0 regardless.
check_manual_page() {
  local warnings
  warnings=$(man --warnings -l "$1" 2>&1 >/dev/null)
  [[ -z "$warnings" ]] && return 0
  echo "man --warnings -l $1: $warnings"
  return 1
}

# The first column of --help's option, item and setting lines: "  -o FILE   text",
# both names of "  -h, --help   text".
help_terms() {
  awk '/^  [^ ]/ && /^  [^ ]+(, -[^ ]+)?( [A-Z]+)?   *[^ ]/ {
    if ($1 ~ /,$/) { print substr($1, 1, length($1) - 1); print $2 } else print $1
  }'
}

# The terms of the page's OPTIONS, ITEMS and SETTINGS lists: the line after each .TP.
page_terms() {
  awk '
    /^\.SH / { listed = ($2 == "OPTIONS" || $2 == "ITEMS" || $2 == "SETTINGS"); next }
    listed && /^\.TP/ { term = 1; next }
    term {
      term = 0
      line = $0
      gsub(/\\-/, "-", line)
      macro = substr(line, 1, index(line, " ") - 1)
      line = substr(line, index(line, " ") + 1)
      gsub(/" *, *"/, " ", line)
      if (macro == ".BI") { split(line, words, " "); print words[1]; next }
      n = split(line, words, " ")
      for (i = 1; i <= n; ++i) if (words[i] !~ /^"/) print words[i]
    }'
}

exit_statuses() { sed -n '/^Exit status:/,$p' | grep -o '\(^\|[:;] \)[0-9][0-9]* ' | grep -o '[0-9][0-9]*'; }
page_exit_statuses() {
  awk '/^\.SH / { listed = ($2 == "EXIT"); next } listed && /^\.TP/ { getline; print $2 }'
}

# The page (roff source) lists exactly the options, items and settings that --help
# lists, and every exit status that --help names. --help must list at least FEWEST
# terms, so that the wrong program's help (or none) cannot pass.
check_page_matches_help() {
  local page=$1 help=$2 fewest=$3 missing extra
  missing=$(comm -23 <(help_terms <"$help" | sort -u) <(page_terms <"$page" | sort -u))
  extra=$(comm -13 <(help_terms <"$help" | sort -u) <(page_terms <"$page" | sort -u))
  local statuses
  statuses=$(comm -23 <(exit_statuses <"$help" | sort -u) <(page_exit_statuses <"$page" | sort -u))
  if [[ $(help_terms <"$help" | wc -l) -lt $fewest ]]; then
    echo "--help lists fewer than $fewest options and settings; is it the program's help?"
    return 1
  fi
  [[ -z "$missing$extra$statuses" ]] && return 0
  echo "$page and --help differ: missing from the page: ${missing//$'\n'/ }; not in --help: ${extra//$'\n'/ };" \
    "exit statuses missing from the page: ${statuses//$'\n'/ }"
  return 1
}
