# Sourced by the system tests that run the real program: what each needs around its
# scenario. The servers come from the wrappers the test runs under
# (scripts/with-private-x.sh, scripts/with-private-jack.sh or
# scripts/with-private-pipewire.sh --jack), which stop them.
#   needs TOOL...        fails unless every tool is installed
#   die MESSAGE          fails with the program's output (a test may define its own)
#   needs_private_x      fails unless the display is a private X server's
#   needs_private_jack   fails unless the JACK server is a private one
#   fail MESSAGE...      says FAIL and counts it in $failures (0 at first)
#   lsp [ARG...]         jack_lsp, asked again while a busy server turns it away
#   ports                the program's JACK ports, sorted on one line; $wanted_ports all three
#   stop PID             ends a process the test started, bounded (see below)
#   close_panel WINDOW PID   Escape, as a user closes the panel (see below)
#   jack_server ARG      with-private-jack.sh --stop, --start or --pid
#   panel_point X Y      the pixel of the panel in $window at dialog units X, Y
#   click X Y [BUTTON], click_start, click_stop   clicks on the panel in $window
#   near A B TOLERANCE, above A B   compare numbers
#   play NAME SECONDS    $probe sends $work/NAME.script and records $work/NAME.wav
#   hush                 ends the panel's start-up note (see below)
#   start_panel_program [VAR=VALUE...] [-- ARG...]   the program's panel (see below)
#   close_after_server   Stop, the JACK server ended, then the panel closed (see below)
session_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

needs() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "FAIL: this test needs $tool: run scripts/install-deps.sh test" >&2; exit 1; }
  done
}
die() {
  echo "FAIL: $*" >&2
  cat "$work/program.log" >&2 || true
  exit 1
}
needs_private_x() {
  [[ -n "${TINKERTONE_PRIVATE_DISPLAY:-}" && "${DISPLAY:-}" == "$TINKERTONE_PRIVATE_DISPLAY" ]] ||
    { echo "FAIL: run this test under scripts/with-private-x.sh" >&2; exit 1; }
}
needs_private_jack() {
  [[ -n "${TINKERTONE_JACK_DIR:-}${PIPEWIRE_RUNTIME_DIR:-}" && "${JACK_NO_START_SERVER:-}" == 1 ]] ||
    { echo "FAIL: run this test under scripts/with-private-jack.sh (or scripts/with-private-pipewire.sh --jack)" >&2; exit 1; }
}
# jack_lsp can be turned away by a busy server (and a loaded one takes a while
# to answer): ask again, for ten seconds at most, until it answers.
lsp() {
  local deadline=$((SECONDS + 10))
  until jack_lsp "$@" 2>/dev/null; do
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
}
jack_server() { bash "$session_root/scripts/with-private-jack.sh" "$@"; }

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

ports() { lsp | grep '^Tinkertone:' | sort | tr '\n' ' '; }
wanted_ports="Tinkertone:midi_in Tinkertone:out_1 Tinkertone:out_2 "

# The panel (the window $window) is 612 x 375 dialog units, below a menu bar 11 units high.
panel_point() {
  local geometry width height
  geometry=$(xdotool getwindowgeometry --shell "$window")
  width=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
  height=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
  echo $(($1 * width / 612)) $((($2 + 11) * height / 386))
}
# Clicks the item of the panel whose centre is at (X, Y) dialog units.
click() {
  xdotool mousemove --window "$window" $(panel_point "$1" "$2") click "${3:-1}"
}
click_start() { click 545 282; }
click_stop() { click 588 282; }

near() { awk "BEGIN { d = ($1) - ($2); exit !(d <= $3 && -d <= $3) }"; }
above() { awk "BEGIN { exit !(($1) > ($2)) }"; }

play() {
  "$probe" probe "$work/$1.script" "$work/$1.wav" "$2" Tinkertone:out_1 Tinkertone:out_2 Tinkertone:midi_in \
    >/dev/null || die "the probe did not record $1"
}

# The start-up note ends by all notes off, sent again until it is heard to end (see
# jack_test.sh); the caller's $sound measures it.
hush() {
  printf '0.00 b0 7b 00\n' >"$work/hush.script"
  for _ in $(seq 20); do
    play hush 0.6
    near "$("$sound" "$work/hush.wav" peak 0.5 0.6)" 0 0.006 && return 0
  done
  die "all notes off did not end the start-up note"
}

# Starts $program with folders of its own under $work (home, config, runtime), no
# sound server, on the private X server, its outputs left unconnected and its output
# in $work/program.log; VAR=VALUE... are further variables, ARG... its arguments.
# Sets program_pid and window (the panel); the caller's die reports a panel that
# never appears.
start_panel_program() {
  local vars=()
  while [[ $# -gt 0 && $1 != -- ]]; do
    vars+=("$1")
    shift
  done
  [[ $# -eq 0 ]] || shift
  mkdir -p "$work/home" "$work/config" "$work/runtime" && chmod 700 "$work/runtime"
  env HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
    PULSE_SERVER="unix:$work/no-sound-server" QT_QPA_PLATFORM=xcb TINKERTONE_CONNECT_OUTPUTS=false \
    "${vars[@]}" "$program" "$@" >"$work/program.log" 2>&1 &
  program_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tinkertone$' | head -n 1) ||
    die "no window titled Tinkertone appeared"
}

# Stops the sound, ends the JACK server, and once the program's client thread has
# gone closes the panel (close_panel; its status in closed_status). The server goes
# first: under ThreadSanitizer, a program that exits while its JACK client's thread
# still runs inside the (uninstrumented) JACK library is reported with "finished
# with ignores enabled".
close_after_server() {
  local threads
  click_stop
  threads=$(ls "/proc/$program_pid/task" | wc -l)
  jack_server --stop
  for _ in $(seq 200); do [[ $(ls "/proc/$program_pid/task" | wc -l) -lt $threads ]] && break; sleep 0.05; done
  close_panel "$window" "$program_pid" || die "Escape did not end the program within 10 s"
  program_pid=
}

# SIGTERM, then SIGKILL if it is still there 10 s later, so that a program hung in
# its ending never hangs the test. (Never a JACK server: the wrapper ends those.)
stop() {
  [[ -n "$1" ]] || return 0
  kill -TERM "$1" 2>/dev/null || { wait "$1" 2>/dev/null || true; return 0; }
  for _ in $(seq 200); do kill -0 "$1" 2>/dev/null || break; sleep 0.05; done
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# Closes the panel (window WINDOW) of the program PID with Escape, and answers Discard
# when it asks about unsaved changes (a box titled with the application's name).
# Returns once the program has ended, its exit status in closed_status; 1 when it is
# still there 10 s later.
close_panel() {
  local box
  xdotool windowfocus --sync "$1" key Escape || true
  for _ in $(seq 200); do
    if ! kill -0 "$2" 2>/dev/null; then
      closed_status=0
      wait "$2" || closed_status=$?
      return 0
    fi
    box=$(xdotool search --onlyvisible --name '^Corvane$' 2>/dev/null | head -n 1) || true
    [[ -z "$box" ]] || xdotool windowfocus --sync "$box" key alt+d 2>/dev/null || true
    sleep 0.05
  done
  return 1
}

# The sanitizers look only at the program; the JACK, X and D-Bus libraries are not theirs.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$session_root/tests/support/lsan.supp"
export TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}ignore_noninstrumented_modules=1"
