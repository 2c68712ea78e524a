#!/usr/bin/env bash
# Starts the real program from copies in fresh directories, with a private home and
# config directory, on the private X server it runs under (with-private-x.sh), and
# closes its panel with Escape as a user would. Checks the settings file (the path
# added and changed, every other byte kept; a start that changes nothing leaves the
# file byte for byte), the debug log's separators (in the file, not on
# standard error), a FIFO at the log's path, the exit status; then checks that
# without any display it says so, naming --headless, instead of aborting.
set -euo pipefail
program=${1:?usage: startup_test.sh PROGRAM}

command -v xdotool >/dev/null || { echo "FAIL: this test needs xdotool: run scripts/install-deps.sh test" >&2; exit 1; }
[[ -n "${TINKERTONE_PRIVATE_DISPLAY:-}" && "${DISPLAY:-}" == "$TINKERTONE_PRIVATE_DISPLAY" ]] ||
  { echo "FAIL: run this test under scripts/with-private-x.sh" >&2; exit 1; }
display=$DISPLAY

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/tinkertone-startup.XXXXXX)
trap 'rm -rf "$work"' EXIT

# Sanitizer builds must not stop at what Qt's desktop integration does inside the
# uninstrumented system libraries (D-Bus, X11, Qt's own worker threads): leaks kept
# by D-Bus are suppressed, and thread checking looks only at instrumented code.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/../support/lsan.supp"
export TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}ignore_noninstrumented_modules=1"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

mkdir -p "$work/home" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"

# No display unless given, and a sound server that does not exist, so nothing
# reaches the user's own desktop or sound.
run_env=(env -u WAYLAND_DISPLAY -u DISPLAY -u QT_QPA_PLATFORM
         HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
         PULSE_SERVER="unix:$work/no-sound-server")

# Starts the copy of the program in directory $1 (with the arguments after $2),
# waits for its panel, titled $2 (a pattern; "^Tinkertone$" unless given), closes
# it, returns its status; what it printed is in run.log, and all runs' output in
# program.log.
start_and_close() {
  local status=0
  run_and_close "$@" || status=$?
  cat "$work/run.log" >>"$work/program.log"
  return "$status"
}
run_and_close() {
  local dir=$1
  local title=${2:-^Tinkertone\$}
  shift $(($# > 1 ? 2 : 1))
  "${run_env[@]}" DISPLAY="$display" QT_QPA_PLATFORM=xcb "$dir/tinkertone" "$@" \
    >"$work/run.log" 2>&1 &
  local pid=$!
  local window
  if ! window=$(DISPLAY="$display" timeout 20 xdotool search --sync --onlyvisible --name "$title" | head -n 1); then
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    fail "no window titled $title appeared"
    return 1
  fi
  DISPLAY="$display" xdotool windowfocus --sync "$window" key Escape
  local status=0
  for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$pid" 2>/dev/null; then
    fail "the program did not end within 10 s of its panel being closed"
    kill -KILL "$pid" 2>/dev/null || true
  fi
  wait "$pid" || status=$?
  return "$status"
}

# The separator start-up writes: a line feed, 78 hyphens, a line feed.
separator=$'\n'$(printf -- '-%.0s' $(seq 78))$'\n'

first="$work/Synth Tools"
second="$work/other"
mkdir -p "$first" "$second"
cp "$program" "$first/tinkertone"
cp "$program" "$second/tinkertone"

# The settings file as a person keeps it, before the first start: the starts add
# the path to it, change it, or leave the file alone, and every other byte stays.
settings="$work/config/Tallowmere/Corvane.conf"
mkdir -p "$(dirname "$settings")"
kept_by_hand=$'; my synth\n# by hand\n\n[MIDI Learn]\n; the fader box\ncc20=1017\nknob=1025\ncc20=1017\n\n[Mine]\ncolour=blue\n'
printf '%s' "$kept_by_hand" >"$settings"
after_first="$kept_by_hand"$'\n[CurrentVersion]\npath='"$first"$'\n'
for run in "$first:$after_first" "$first:$after_first" "$second:${after_first/"path=$first"/"path=$second"}"; do
  dir=${run%%:*}
  status=0
  start_and_close "$dir" || status=$?
  [[ $status -eq 0 ]] || fail "the program ended with status $status after its panel was closed"
  [[ "$(cat "$settings"; echo x)" == "${run#*:}x" ]] ||
    fail "after a start from $dir the settings file is not as expected: $(diff <(printf '%s' "${run#*:}") "$settings")"
  # The repeated entry is told once, naming the line read.
  [[ $(grep -cF '[MIDI Learn] cc20: given on lines 6 and 8; the last is kept' "$work/run.log") -eq 1 ]] ||
    fail "the repeated entry was not told once: $(cat "$work/run.log")"
done

expected_log="$separator$separator"
[[ -f "$first/debug.log" ]] || fail "no debug.log beside the program"
[[ "$(cat "$first/debug.log"; echo x)" == "${expected_log}x" ]] ||
  fail "debug.log after two starts is not two separator lines: $(od -c "$first/debug.log" | head -5)"
[[ "$(cat "$second/debug.log"; echo x)" == "${separator}x" ]] ||
  fail "debug.log after one start is not one separator line"
grep -qx -- "${separator//$'\n'/}" "$work/program.log" && fail "the separator went to standard error too"

# A FIFO at the log's path is never opened: start-up goes on and the FIFO stays.
fifo_dir="$work/fifo log"
mkdir -p "$fifo_dir"
cp "$program" "$fifo_dir/tinkertone"
mkfifo "$fifo_dir/debug.log"
status=0
start_and_close "$fifo_dir" || status=$?
[[ $status -eq 0 ]] || fail "with a FIFO as its debug log the program ended with status $status"
[[ -p "$fifo_dir/debug.log" ]] || fail "the FIFO at the debug log's path was replaced"

# A settings file that is not a small regular file is left alone, and the panel
# still comes up: a FIFO (which a reader would wait on for ever), a link to a
# device node (which a writer would replace by a text file), a huge file.
hostile="$work/hostile"
mkdir -p "$hostile"
cp "$program" "$hostile/tinkertone"
for kind in fifo device-link oversized; do
  rm -f "$settings" "$settings.node"
  case "$kind" in
    fifo) mkfifo "$settings" ;;
    device-link)
      # The null device's numbers; without the right to make a node, a FIFO stands in.
      mknod "$settings.node" c 1 3 2>/dev/null || mkfifo "$settings.node"
      ln -s "$settings.node" "$settings" ;;
    oversized) { echo "[CurrentVersion]"; head -c 300000 /dev/zero | tr '\0' 'x'; echo; } >"$settings" ;;
  esac
  before=$(stat -L -c '%F %s' "$settings")
  status=0
  start_and_close "$hostile" || status=$?
  [[ $status -eq 0 ]] || fail "with a $kind as the settings file the program ended with status $status"
  after=$(stat -L -c '%F %s' "$settings")
  [[ "$after" == "$before" ]] || fail "the $kind settings file was changed: $before became $after"
  # Only the oversized file is the user's mistake worth a word: one warning, naming the limit.
  warnings=$(grep -c '64 KiB' "$work/run.log" || true)
  if [[ $kind == oversized ]]; then
    [[ $warnings -eq 1 ]] || fail "the oversized settings file gave $warnings warnings naming 64 KiB: $(cat "$work/run.log")"
  else
    [[ $warnings -eq 0 ]] || fail "the $kind settings file gave a size warning"
  fi
  if [[ $kind == device-link && ! -L "$settings" ]]; then fail "the link to a device was replaced"; fi
done
rm -f "$settings" "$settings.node"

# A preset file given on the command line is open when the panel comes up, its
# name in the title; opened and unchanged, it closes with Escape at once.
printf 'tinkertone-preset 1\nname = Given Sound\nosc1.waveform = sine\n' >"$work/given.tinkertone"
status=0
start_and_close "$second" '^Given Sound - Tinkertone$' "$work/given.tinkertone" || status=$?
[[ $status -eq 0 ]] || fail "with a preset file the program ended with status $status"

# Without a display it must say so plainly, not abort.
status=0
"${run_env[@]}" "$first/tinkertone" >"$work/headless.log" 2>&1 || status=$?
if [[ $status -eq 0 || $status -ge 128 ]]; then
  fail "without a display the program ended with status $status"
fi
grep -qi "desktop" "$work/headless.log" || fail "without a display it did not say that a desktop is needed: $(cat "$work/headless.log")"
grep -q "offscreen runs it without a screen; --headless runs it without a window" "$work/headless.log" ||
  fail "without a display it did not name --headless beside the offscreen hint: $(cat "$work/headless.log")"

if [[ $failures -ne 0 ]]; then
  echo "--- program output ---" >&2
  cat "$work/program.log" >&2 || true
  exit 1
fi
echo "start-up: settings, debug log, panel close and headless message as expected"
