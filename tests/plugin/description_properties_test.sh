#!/usr/bin/env bash
# The plugin's description carries what hosts and software centres show: a licence,
# a maintainer with name, address and home page, a short description, a comment and
# a port group on every control port (the groups Osc 1, Osc 2, LFO and Output), and
# the LV2 version that the project's version gives (minor = 2 x minor + 2, micro =
# 2 x micro; both even, the minor not 0). Read as N-Triples through serdi, so the
# check does not depend on how the Turtle is laid out. Broken copies (each with one
# property taken out or a version off) must fail the same check.
#   description_properties_test.sh BUNDLE_DIR PROJECT_VERSION
set -uo pipefail
bundle=${1:?usage: description_properties_test.sh BUNDLE_DIR PROJECT_VERSION}
version=${2:?}
command -v serdi >/dev/null || { echo "FAIL: serdi is missing: install the test dependencies with scripts/install-deps.sh test"; exit 1; }
uri="<https://tinkertone.example.org/plugins/tinkertone>"
doap=http://usefulinc.com/ns/doap#
foaf=http://xmlns.com/foaf/0.1/
lv2=http://lv2plug.in/ns/lv2core#
rdfs=http://www.w3.org/2000/01/rdf-schema#
pg=http://lv2plug.in/ns/ext/port-groups#
IFS=. read -r major minor micro <<<"$version"
lv2_minor=$((2 * minor + 2))
lv2_micro=$((2 * micro))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# The objects of SUBJECT PREDICATE in the triples file $1.
objects() { awk -v s="$2" -v p="<$3>" '$1 == s && $2 == p { $1 = ""; $2 = ""; sub(/^  /, ""); sub(/ \.$/, ""); print }' "$1"; }

# 0 when the description $1 has every required property; says what is missing otherwise.
has_required() {
  local ttl=$1 nt="$work/check.nt" status=0 maintainer port ports=0 value group
  serdi -i turtle -o ntriples "$ttl" >"$nt" 2>/dev/null || { echo "  not Turtle"; return 1; }
  for p in "${doap}license" "${doap}shortdesc" "${doap}name" "${rdfs}comment"; do
    [[ -n "$(objects "$nt" "$uri" "$p")" ]] || { echo "  no $p"; status=1; }
  done
  maintainer=$(objects "$nt" "$uri" "${doap}maintainer" | head -n 1)
  if [[ -z "$maintainer" ]]; then
    echo "  no doap:maintainer"; status=1
  else
    for p in name mbox homepage; do
      [[ -n "$(objects "$nt" "$maintainer" "${foaf}$p")" ]] || { echo "  the maintainer has no foaf:$p"; status=1; }
    done
    [[ "$(objects "$nt" "$maintainer" "${foaf}mbox")" == "<mailto:"*@*">" ]] || { echo "  the maintainer's address is not mailto:"; status=1; }
  fi
  value=$(objects "$nt" "$uri" "${lv2}minorVersion")
  [[ "$value" == "\"$lv2_minor\"^^<http://www.w3.org/2001/XMLSchema#integer>" ]] ||
    { echo "  lv2:minorVersion is '$value', not $lv2_minor (project $version)"; status=1; }
  value=$(objects "$nt" "$uri" "${lv2}microVersion")
  [[ "$value" == "\"$lv2_micro\"^^<http://www.w3.org/2001/XMLSchema#integer>" ]] ||
    { echo "  lv2:microVersion is '$value', not $lv2_micro (project $version)"; status=1; }
  # Every control port: a comment and a group, and each group named.
  for port in $(objects "$nt" "$uri" "${lv2}port"); do
    awk -v s="$port" '$1 == s && $2 == "<http://www.w3.org/1999/02/22-rdf-syntax-ns#type>" && $3 == "<http://lv2plug.in/ns/lv2core#ControlPort>"' "$nt" | grep -q . || continue
    ports=$((ports + 1))
    local symbol
    symbol=$(objects "$nt" "$port" "${lv2}symbol")
    [[ -n "$(objects "$nt" "$port" "${rdfs}comment")" ]] || { echo "  port $symbol has no rdfs:comment"; status=1; }
    group=$(objects "$nt" "$port" "${pg}group")
    [[ -n "$group" ]] || { echo "  port $symbol has no pg:group"; status=1; continue; }
    objects "$nt" "$group" "${lv2}name" >>"$work/groups"
  done
  [[ $ports -ge 18 ]] || { echo "  only $ports control ports"; status=1; }
  for name in "Osc 1" "Osc 2" "LFO" "Output"; do
    grep -qx "\"$name\"" "$work/groups" 2>/dev/null || { echo "  no port group named $name"; status=1; }
  done
  rm -f "$work/groups"
  return $status
}

check() {  # check WHAT EXPECTED(pass|fail) FILE
  local got
  if has_required "$3"; then got=pass; else got=fail; fi
  if [[ $got == "$2" ]]; then echo "ok: $1: $got"; else echo "FAIL: $1: expected $2, got $got"; failures=$((failures + 1)); fi
}

# The formula itself, as the build holds it: even numbers, the minor never 0.
(( lv2_minor % 2 == 0 && lv2_micro % 2 == 0 && lv2_minor != 0 )) ||
  { echo "FAIL: project $version gives LV2 $lv2_minor.$lv2_micro"; failures=$((failures + 1)); }

check "the staged description" pass "$bundle/tinkertone.ttl"
# One break each: a property taken out, a version that does not follow the project's.
breaks=(
  "no licence|/doap:license/d"
  "no short description|/doap:shortdesc/d"
  "no maintainer address|/foaf:mbox/d"
  "a minor version off|s/lv2:minorVersion [0-9]*/lv2:minorVersion $((lv2_minor + 2))/"
  "an odd micro version|s/lv2:microVersion [0-9]*/lv2:microVersion $((lv2_micro + 1))/"
  "a port without its comment|0,/rdfs:comment \"Output level/{/rdfs:comment \"Output level/d}"
)
for entry in "${breaks[@]}"; do
  what=${entry%%|*}
  expression=${entry#*|}
  mkdir -p "$work/broken"
  sed "$expression" "$bundle/tinkertone.ttl" >"$work/broken/tinkertone.ttl"
  if cmp -s "$bundle/tinkertone.ttl" "$work/broken/tinkertone.ttl"; then
    echo "FAIL: the break '$what' did not apply"; failures=$((failures + 1)); continue
  fi
  check "a copy with $what" fail "$work/broken/tinkertone.ttl"
done

[[ $failures -eq 0 ]] || exit 1
echo "the plugin's description has its licence, maintainer, short description, comments, groups and version $lv2_minor.$lv2_micro"
