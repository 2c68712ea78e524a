#!/usr/bin/env bash
# The bundle against the LV2 ecosystem's own checks: serdi reads every Turtle file
# without a word, lv2_validate ends with "Found 0 errors among N files" and prints no
# error line, and lv2info shows an instrument with every port. Both tools exit 0 on
# some problems, so their output is the verdict; two deliberately broken copies of the
# description (bad Turtle, a port index that is not a number) must fail the same checks.
# Every port that has shipped keeps its index, a port after the master level is
# optional, and a port that has not shipped needs the project's minor version raised;
# broken copies (a moved index, a port not optional, a new port) must fail that check.
#   validate_bundle_test.sh BUNDLE_DIR PROJECT_VERSION [UNRELEASED_SYMBOL...]
# An unreleased symbol is a port of a build that is no release (the scratch row's).
set -uo pipefail
bundle=${1:?usage: validate_bundle_test.sh BUNDLE_DIR PROJECT_VERSION [UNRELEASED_SYMBOL...]}
version=${2:?usage: validate_bundle_test.sh BUNDLE_DIR PROJECT_VERSION [UNRELEASED_SYMBOL...]}
shift 2
unreleased=" $* "
IFS=. read -r _ minor _ <<<"$version"
uri=https://tinkertone.example.org/plugins/tinkertone
for tool in serdi lv2_validate sord_validate lv2info; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing: install the test dependencies with scripts/install-deps.sh test"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# 0 when the bundle in $1 passes serdi and lv2_validate; says why not otherwise.
passes_validators() {
  local dir=$1 status=0 f said report last
  for f in "$dir"/*.ttl; do
    said=$(serdi -o ntriples "$f" 2>&1 >/dev/null) || said="exit status $? ${said}"
    if [[ -n "$said" ]]; then echo "  serdi on $(basename "$f"): $said"; status=1; fi
  done
  report=$(lv2_validate "$dir"/*.ttl 2>&1 | grep -v '^Skipping file ')
  last=$(tail -n 1 <<<"$report")
  if ! [[ "$last" =~ ^Found\ 0\ errors\ among\ [0-9]+\ files ]]; then
    echo "  lv2_validate: $last"; status=1
  fi
  if grep -qi '^error\|error:' <<<"$report"; then
    echo "  lv2_validate printed: $(grep -i -m1 '^error\|error:' <<<"$report")"; status=1
  fi
  return $status
}

check() {  # check DESCRIPTION EXPECTED(pass|fail) DIR
  local what=$1 expected=$2 dir=$3 got
  if passes_validators "$dir"; then got=pass; else got=fail; fi
  if [[ $got == "$expected" ]]; then echo "ok: $what: $got"; else echo "FAIL: $what: expected $expected, got $got"; failures=$((failures + 1)); fi
}

check "the staged bundle" pass "$bundle"

mkdir "$work/bad-turtle.lv2" "$work/bad-index.lv2"
cp "$bundle"/*.ttl "$work/bad-turtle.lv2/"
cp "$bundle"/*.ttl "$work/bad-index.lv2/"
sed -i '0,/lv2:index 4 ;/s//lv2:index 4/' "$work/bad-turtle.lv2/tinkertone.ttl"
sed -i '0,/lv2:index 4 ;/s//lv2:index "four" ;/' "$work/bad-index.lv2/tinkertone.ttl"
cmp -s "$bundle/tinkertone.ttl" "$work/bad-turtle.lv2/tinkertone.ttl" && { echo "FAIL: the Turtle break did not apply"; failures=$((failures + 1)); }
cmp -s "$bundle/tinkertone.ttl" "$work/bad-index.lv2/tinkertone.ttl" && { echo "FAIL: the index break did not apply"; failures=$((failures + 1)); }
check "a copy with broken Turtle" fail "$work/bad-turtle.lv2"
check "a copy with a port index that is not a number" fail "$work/bad-index.lv2"

# Every port that has shipped: its index, its symbol and the project's minor version
# that first shipped it. A new port is listed here with the version that ships it.
released="\
0 midi_in 0
1 out_1 0
2 out_2 0
3 osc1_waveform 0
4 osc1_level 0
5 osc1_pan 0
6 osc1_pulse_width 0
7 osc1_pwm_rate 0
8 osc1_pwm_depth 0
9 osc2_waveform 0
10 osc2_level 0
11 osc2_pan 0
12 osc2_pulse_width 0
13 osc2_pwm_rate 0
14 osc2_pwm_depth 0
15 detune 0
16 lfo_waveform 0
17 lfo_destination 0
18 lfo_rate 0
19 lfo_depth 0
20 master 0
21 midi_channel 1
22 bend_range 1
23 voice_mode 2
24 voice_count 2
25 amp_attack 2
26 amp_decay 2
27 amp_sustain 2
28 amp_release 2
29 amp_velocity 2
30 osc2_tune 2
31 tuning_reference 2
32 osc1_band_limit 2
33 osc2_band_limit 2"
master_index=20

# "index symbol optional(0|1)" for each port of the description $1, by index.
ports_of() {
  serdi -i turtle -o ntriples "$1" 2>/dev/null | awk '
    $2 == "<http://lv2plug.in/ns/lv2core#index>" { split($3, v, "\""); index_of[$1] = v[2] }
    $2 == "<http://lv2plug.in/ns/lv2core#symbol>" { split($3, v, "\""); symbol_of[$1] = v[2] }
    $2 == "<http://lv2plug.in/ns/lv2core#portProperty>" && $3 == "<http://lv2plug.in/ns/lv2core#connectionOptional>" { optional[$1] = 1 }
    END { for (p in index_of) if (p in symbol_of) print index_of[p], symbol_of[p], (p in optional) ? 1 : 0 }' | sort -n
}

# 0 when the ports of description $1 keep the released indices, are optional after
# the master level, number 0..N-1 once each, and project minor version $2 covers
# them; says why not.
ports_hold() {
  local ttl=$1 project_minor=$2 status=0 ports index symbol optional shipped expected=0
  ports=$(ports_of "$ttl")
  [[ -n "$ports" ]] || { echo "  no ports"; return 1; }
  while read -r index symbol shipped; do
    grep -q "^$index $symbol [01]\$" <<<"$ports" || { echo "  $symbol is not at its released index $index"; status=1; }
    (( shipped <= project_minor )) || { echo "  $symbol ships in minor version $shipped, the project's is $project_minor"; status=1; }
  done <<<"$released"
  while read -r index symbol optional; do
    (( index == expected )) || { echo "  index $expected is missing or taken twice (found $index)"; status=1; }
    expected=$((index + 1))
    if (( index > master_index )) && (( optional == 0 )); then echo "  $symbol (index $index) is not lv2:connectionOptional"; status=1; fi
    if (( index <= master_index )) && (( optional == 1 )); then echo "  $symbol (index $index) must be connected"; status=1; fi
    if ! grep -q "^$index $symbol " <<<"$released" && [[ $unreleased != *" $symbol "* ]]; then
      echo "  $symbol (index $index) has not shipped: raise the project's minor version and list it with it"; status=1
    fi
  done <<<"$ports"
  return $status
}

check_ports() {  # check_ports DESCRIPTION EXPECTED(pass|fail) TTL [PROJECT_MINOR]
  local got
  if ports_hold "$3" "${4:-$minor}"; then got=pass; else got=fail; fi
  if [[ $got == "$2" ]]; then echo "ok: $1: $got"; else echo "FAIL: $1: expected $2, got $got"; failures=$((failures + 1)); fi
}

check_ports "the staged bundle's ports" pass "$bundle/tinkertone.ttl"
cp "$bundle/tinkertone.ttl" "$work/moved.ttl"
sed -i 's/lv2:index 4 ;/lv2:index 44 ;/' "$work/moved.ttl"
check_ports "a copy with a released port moved" fail "$work/moved.ttl"
cp "$bundle/tinkertone.ttl" "$work/required.ttl"
sed -i 's/ , lv2:connectionOptional//; s/lv2:portProperty lv2:connectionOptional ;//' "$work/required.ttl"
check_ports "a copy with an optional port required" fail "$work/required.ttl"
cp "$bundle/tinkertone.ttl" "$work/new.ttl"
sed -i 's/lv2:symbol "bend_range"/lv2:symbol "bend_range_renamed"/' "$work/new.ttl"
check_ports "a copy with a port that has not shipped" fail "$work/new.ttl"
check_ports "the ports against a project one minor version older" fail "$bundle/tinkertone.ttl" $((minor - 1))
for copy in moved required new; do
  cmp -s "$bundle/tinkertone.ttl" "$work/$copy.ttl" && { echo "FAIL: the $copy break did not apply"; failures=$((failures + 1)); }
done

# What a host shows: the class and every port by symbol.
info=$(LV2_PATH="$(dirname "$bundle"):/usr/lib/lv2" lv2info "$uri" 2>&1)
grep -q '^[[:space:]]*Class:[[:space:]]*Instrument Plugin$' <<<"$info" || { echo "FAIL: lv2info does not show an instrument"; failures=$((failures + 1)); }
port_count=$(ports_of "$bundle/tinkertone.ttl" | wc -l)
while read -r _ symbol _; do
  grep -q "^[[:space:]]*Symbol:[[:space:]]*$symbol\$" <<<"$info" || { echo "FAIL: lv2info lists no port $symbol"; failures=$((failures + 1)); }
done < <(ports_of "$bundle/tinkertone.ttl")
[[ $(grep -c '^[[:space:]]*Symbol:' <<<"$info") -eq $port_count ]] || { echo "FAIL: lv2info lists $(grep -c 'Symbol:' <<<"$info") ports, not $port_count"; failures=$((failures + 1)); }

[[ $failures -eq 0 ]] && echo "all checks passed"
exit $((failures > 0))
