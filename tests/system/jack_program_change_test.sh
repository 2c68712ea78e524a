#!/usr/bin/env bash
# Program Change and the unsaved sound, as a user meets them: the real program on a
# private dummy JACK server opens a preset file, a slider changes it, and the test's
# probe client sends two Program Changes. Nothing asks, the title names the bank's
# sound, and Save asks for a file (the open file keeps its bytes); Sound > Undo
# Program Change gives back the name, the file, the values and the mark, which Save
# then writes into that file. New, a Bank sound, Open… and Escape over unsaved
# changes ask, and Save, Discard and Cancel each do what they say.
#   with-private-x.sh with-private-jack.sh jack_program_change_test.sh PROGRAM PROBE
set -euo pipefail
program=${1:?usage: jack_program_change_test.sh PROGRAM PROBE}
probe=${2:?}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/session.sh"
needs xdotool cmp
needs_private_x
needs_private_jack

work=$(mktemp -d /tmp/tinkertone-jack-program.XXXXXX)
program_pid=
cleanup() {
  stop "$program_pid"
  rm -rf "$work"
}
trap cleanup EXIT
die() {
  echo "FAIL: $*" >&2
  echo "the title: $(xdotool getwindowname "$window" 2>/dev/null || true)" >&2
  cat "$work/program.log" >&2 || true
  exit 1
}

# The id of the window named exactly TITLE (the panel's title, a dialog, the
# question), or nothing. A search fails now and then while another window goes away
# (BadWindow): appears and gone look again.
found() {
  local pattern
  pattern="^$(sed 's/[].*^$[]/\\&/g' <<<"$1")\$"
  { xdotool search --onlyvisible --name "$pattern" 2>/dev/null || true; } | head -n 1
}
appears() {
  for _ in $(seq 400); do
    [[ -n $(found "$1") ]] && return 0
    sleep 0.05
  done
  return 1
}
gone() {
  local empty=0
  for _ in $(seq 400); do
    if [[ -z $(found "$1") ]]; then
      empty=$((empty + 1))
      [[ $empty -lt 2 ]] || return 0
    else
      empty=0
    fi
    sleep 0.05
  done
  return 1
}
title_is() { appears "$1" || die "the title did not become '$1'"; }
keys() { xdotool windowfocus --sync "$window" key "$@"; }
# Keys to the window named exactly TITLE, once it has the focus (a dialog just shown
# may not have it yet).
keys_to() {
  local id
  id=$(found "$1")
  [[ -n $id ]] || die "no window '$1' for the keys ${*:2}"
  shift
  xdotool windowfocus --sync "$id" key "$@"
}
# The program shows COUNT windows or more: a menu opened by keys is one of them.
windows_shown() {
  for _ in $(seq 400); do
    [[ $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | wc -l) -ge $1 ]] && return 0
    sleep 0.05
  done
  die "no menu opened"
}
# The question over unsaved changes (a box titled with the application's name), answered.
answer() {
  appears Corvane || die "no question came: $*"
  keys_to Corvane "$1"
  gone Corvane || die "the question stayed after $1"
}
# The mouse wheel over Osc 1 Level, a notch up from wherever it is, until the title
# is TITLE: a panel just shown may not take the first notch yet.
edit_sound() {
  for _ in $(seq 10); do
    click 22 40 4
    for _ in $(seq 40); do
      [[ $(xdotool getwindowname "$window") == "$1" ]] && return 0
      sleep 0.05
    done
  done
  die "the slider's click did not make the title '$1'"
}
program_change() {
  echo "0.05 c0 $(printf %02x "$1")" >"$work/script"
  "$probe" probe "$work/script" "$work/rec.wav" 0.3 Tinkertone:out_1 Tinkertone:out_2 Tinkertone:midi_in \
    >/dev/null || die "the probe did not send Program Change $1"
}

sed 's/^name = .*/name = My Saws/' "$session_root/dist/presets/06-wide-detuned-saws.tinkertone" >"$work/My Saws.tinkertone"
cp "$work/My Saws.tinkertone" "$work/original"
start_panel_program TINKERTONE_PRESET_DIR="$session_root/dist/presets"
# Open… the preset file, as a user does.
keys ctrl+o
appears 'Open Preset' || die "Ctrl+O showed no open dialog"
keys_to 'Open Preset' ctrl+a
xdotool type "$work/My Saws.tinkertone"
xdotool key Return
title_is 'My Saws - Tinkertone'

edit_sound '*My Saws - Tinkertone'
# Two Program Changes in a run: bank sounds 16 and 9, named, unsaved, and no question.
program_change 16
title_is '*Siren - Tinkertone'
program_change 9
title_is '*Surf - Tinkertone'
[[ -z $(found Corvane) ]] || die "a Program Change asked a question"
# Save on a factory sound is Save As: the dialog, cancelled; the open file kept its bytes.
keys ctrl+s
appears 'Save Preset' || die "Save after the Program Changes asked for no file"
keys_to 'Save Preset' Escape
gone 'Save Preset' || die "the save dialog stayed"
cmp -s "$work/original" "$work/My Saws.tinkertone" || die "the file that was open was written: $(cat "$work/My Saws.tinkertone")"

# Undo Program Change (Sound menu, U): the name, the mark, and the file with the
# edited values, which Save writes there without asking.
keys F10
windows_shown 2
xdotool key u
title_is '*My Saws - Tinkertone'
keys ctrl+s
title_is 'My Saws - Tinkertone'
[[ -z $(found 'Save Preset') ]] || die "Save after the undo asked for a file"
grep -q '^name = My Saws$' "$work/My Saws.tinkertone" || die "the saved file does not name My Saws"
# Written again, the bank's file gains the rows it is older than, after its own.
kept=$(grep -vc '^osc1.level' "$work/original")
[[ -z $(diff <(grep -v '^osc1.level' "$work/original") <(grep -v '^osc1.level' "$work/My Saws.tinkertone" | head -n "$kept")) ]] ||
  die "the undone sound is not My Saws with its edit: $(diff "$work/original" "$work/My Saws.tinkertone")"
cmp -s "$work/original" "$work/My Saws.tinkertone" && die "the slider's edit was not given back: the file is as it was"
cp "$work/My Saws.tinkertone" "$work/edited"

# A Bank sound over unsaved changes asks; Save writes the file, then the sound opens.
edit_sound '*My Saws - Tinkertone'
keys F10
windows_shown 2
xdotool key b
windows_shown 3
xdotool key $(printf 'Down %.0s' $(seq 16)) Return
answer alt+s "Bank > Siren"
title_is 'Siren - Tinkertone'
cmp -s "$work/edited" "$work/My Saws.tinkertone" && die "Save before the Bank sound did not write the file"
cp "$work/My Saws.tinkertone" "$work/edited"
# New asks: Cancel keeps the sound, Discard opens the starting sound.
edit_sound '*Siren - Tinkertone'
keys ctrl+n
answer alt+c "New"
title_is '*Siren - Tinkertone'
keys ctrl+n
answer alt+d "New"
title_is 'Start - Tinkertone'
# Open… asks: Save puts the starting sound in a file of its own (it has none), then
# the open dialog comes (cancelled here).
edit_sound '*Start - Tinkertone'
keys ctrl+o
answer alt+s "Open"
appears 'Save Preset' || die "Save of the starting sound asked for no file"
keys_to 'Save Preset' ctrl+a
xdotool type "$work/new.tinkertone"
xdotool key Return
appears 'Open Preset' || die "no open dialog after the save"
keys_to 'Open Preset' Escape
gone 'Open Preset' || die "the open dialog stayed"
title_is 'new - Tinkertone'
grep -q '^name = new$' "$work/new.tinkertone" || die "Save As did not write new.tinkertone"
cmp -s "$work/edited" "$work/My Saws.tinkertone" || die "My Saws.tinkertone was written after it was closed"

# Escape asks as well: Cancel keeps the panel; close_after_server's Discard ends it.
edit_sound '*new - Tinkertone'
keys Escape
answer alt+c "Escape"
kill -0 "$program_pid" || die "Cancel did not keep the program"
title_is '*new - Tinkertone'

close_after_server
[[ $closed_status -eq 0 ]] || die "the program ended with status $closed_status"
echo "JACK Program Change: two Program Changes asked nothing and wrote no file, the undo gave the sound back, and every opening and Escape asked"
