#!/usr/bin/env bash
# The bundle against the LV2 ecosystem's own checks: serdi reads every Turtle file
# without a word, lv2_validate ends with "Found 0 errors among N files" and prints no
# error line, and lv2info shows an instrument with every port. Both tools exit 0 on
# some problems, so their output is the verdict; two deliberately broken copies of the
# description (bad Turtle, a port index that is not a number) must fail the same checks.
#   validate_bundle_test.sh BUNDLE_DIR
set -uo pipefail
bundle=${1:?usage: validate_bundle_test.sh BUNDLE_DIR}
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

# What a host shows: the class and every port by symbol.
info=$(LV2_PATH="$(dirname "$bundle"):/usr/lib/lv2" lv2info "$uri" 2>&1)
grep -q '^[[:space:]]*Class:[[:space:]]*Instrument Plugin$' <<<"$info" || { echo "FAIL: lv2info does not show an instrument"; failures=$((failures + 1)); }
for symbol in midi_in out_1 out_2 \
    osc1_waveform osc1_level osc1_pan osc1_pulse_width osc1_pwm_rate osc1_pwm_depth \
    osc2_waveform osc2_level osc2_pan osc2_pulse_width osc2_pwm_rate osc2_pwm_depth \
    detune lfo_waveform lfo_destination lfo_rate lfo_depth master midi_channel bend_range; do
  grep -q "^[[:space:]]*Symbol:[[:space:]]*$symbol\$" <<<"$info" || { echo "FAIL: lv2info lists no port $symbol"; failures=$((failures + 1)); }
done
[[ $(grep -c '^[[:space:]]*Symbol:' <<<"$info") -eq 23 ]] || { echo "FAIL: lv2info lists $(grep -c 'Symbol:' <<<"$info") ports, not 23"; failures=$((failures + 1)); }

[[ $failures -eq 0 ]] && echo "all checks passed"
exit $((failures > 0))
