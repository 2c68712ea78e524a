#!/usr/bin/env bash
# Builds the Debian package with scripts/package.sh, which must pass lintian, and
# checks its contents, dependencies and hardening with dpkg-deb. With
# TINKERTONE_TEST_SYSTEM_INSTALL=1 (which .ci/run sets; it changes this machine, so
# never by surprise) it also installs the package with apt-get, starts the installed
# program on the private X server and sound server it runs under, presses Start, hears
# the tone, closes the panel with Escape and purges the package: nothing of it and
# nothing new under /usr may remain.
#   package_test.sh SOURCE_DIR OUT_DIR APP_ID VERSION TONE_CHECK
set -euo pipefail
source_dir=${1:?usage: package_test.sh SOURCE_DIR OUT_DIR APP_ID VERSION TONE_CHECK}
out=$2 id=$3 version=$4 tone_check=$5
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../install/desktop_checks.sh"
source "$here/../system/session.sh"

work=$(mktemp -d /tmp/tinkertone-package.XXXXXX)
installed_by_us=0 recorder= program=
cleanup() {
  [[ -n "$program" ]] && kill -KILL "$program" 2>/dev/null || true
  [[ -n "$recorder" ]] && kill "$recorder" 2>/dev/null || true
  if [[ $installed_by_us -eq 1 ]] && dpkg -s tinkertone >/dev/null 2>&1; then
    apt-get purge -y -q -o DPkg::Lock::Timeout=300 tinkertone >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

"$source_dir/scripts/package.sh" "$out" >"$work/package.log" 2>&1 ||
  { cat "$work/package.log" >&2; echo "FAIL: scripts/package.sh (build or lintian)" >&2; exit 1; }
deb="$out/tinkertone_${version}_$(dpkg --print-architecture).deb"
[[ -f "$deb" ]] || { echo "FAIL: no $deb; the package folder holds: $(ls "$out")" >&2; exit 1; }

# lintian must fail on a broken copy (no copyright file), or its pass means nothing.
dpkg-deb -R "$deb" "$work/broken"
rm "$work/broken/usr/share/doc/tinkertone/copyright"
dpkg-deb --root-owner-group -b "$work/broken" "$work/broken.deb" >/dev/null
lintian --fail-on error,warning "$work/broken.deb" >/dev/null 2>&1 &&
  fail "lintian passed a package without a copyright file"

# Exactly these files. The LV2 bundle sits in the multiarch library folder, the
# first place Debian's lilv looks.
bundle="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/lv2/tinkertone.lv2"
expected_files=(
  "$bundle/manifest.ttl" "$bundle/tinkertone.ttl" "$bundle/tinkertone.so"
  /usr/bin/tinkertone /usr/bin/tinkertone-render
  "/usr/share/applications/$id.desktop" "/usr/share/metainfo/$id.metainfo.xml"
  "/usr/share/icons/hicolor/scalable/apps/$id.svg"
  /usr/share/man/man1/tinkertone.1.gz /usr/share/man/man1/tinkertone-render.1.gz
  /usr/share/doc/tinkertone/copyright /usr/share/doc/tinkertone/changelog.gz)
for size in 16 32 48 64 128; do expected_files+=("/usr/share/icons/hicolor/${size}x$size/apps/$id.png"); done
# The preset files' MIME type, the factory bank and each bank preset as an LV2 preset.
expected_files+=("/usr/share/mime/packages/$id.xml")
bank=("$source_dir"/dist/presets/*.tinkertone)
for file in "${bank[@]}"; do
  stem=$(basename "$file" .tinkertone)
  expected_files+=("/usr/share/tinkertone/presets/$stem.tinkertone" "$bundle/preset-$stem.ttl")
done
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -n 's:^\./:/:; /[^/]$/p' | sort >"$work/files"
printf '%s\n' "${expected_files[@]}" | sort >"$work/expected"
diff -u "$work/expected" "$work/files" >&2 || fail "the package's files are not the expected ones (- expected, + packaged)"

field() { dpkg-deb -f "$deb" "$1"; }
[[ "$(field Package)" == tinkertone && "$(field Version)" == "$version" && "$(field Section)" == sound ]] ||
  fail "control fields: Package $(field Package), Version $(field Version), Section $(field Section)"
# Computed from the binaries, not written by hand.
for library in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libportaudio2 libasound2; do
  grep -q "\(^\|, \)$library " <<<"$(field Depends)" || fail "Depends lacks $library: $(field Depends)"
done

# Stripped, and built with the hardening flags: PIE, full RELRO with bind-now, fortified calls.
dpkg-deb -x "$deb" "$work/root"
for program in tinkertone tinkertone-render; do
  binary="$work/root/usr/bin/$program"
  # Read whole before matching: grep -q ending a pipe early would fail it under pipefail.
  grep -q ', stripped' <<<"$(file "$binary")" || fail "$program is not stripped"
  grep -q 'FLAGS.*BIND_NOW' <<<"$(readelf -d "$binary")" || fail "$program is not linked with bind-now"
  grep -q GNU_RELRO <<<"$(readelf -l "$binary")" || fail "$program has no RELRO segment"
  grep -q 'Type:.*DYN' <<<"$(readelf -h "$binary")" || fail "$program is not position-independent"
  grep -q '__[a-z]*_chk' <<<"$(readelf --dyn-syms -W "$binary")" || fail "$program calls no fortified function"
done
plugin="$work/root$bundle/tinkertone.so"
grep -q ', stripped' <<<"$(file "$plugin")" || fail "the LV2 plugin is not stripped"
grep -q 'FLAGS.*BIND_NOW' <<<"$(readelf -d "$plugin")" || fail "the LV2 plugin is not linked with bind-now"
grep -q GNU_RELRO <<<"$(readelf -l "$plugin")" || fail "the LV2 plugin has no RELRO segment"

# The packaged files as a desktop and a host see them, from private XDG and LV2
# folders: a .tinkertone file is the preset type, which opens with the menu entry
# (gio looks for its program in PATH); lv2info lists every bank preset by name.
xdg="$work/xdg"
mkdir -p "$xdg/mime/packages" "$xdg/applications"
cp "$work/root/usr/share/mime/packages/$id.xml" "$xdg/mime/packages/"
cp "$work/root/usr/share/applications/$id.desktop" "$xdg/applications/"
update-mime-database "$xdg/mime" >/dev/null 2>&1 || fail "update-mime-database refused the packaged MIME type"
update-desktop-database "$xdg/applications" >/dev/null 2>&1 || fail "update-desktop-database failed"
cp "${bank[1]}" "$work/A Sound.tinkertone"
type=$(XDG_DATA_HOME="$xdg" XDG_DATA_DIRS="$xdg" gio info -a standard::content-type "$work/A Sound.tinkertone" |
  sed -n 's/^ *standard::content-type: //p')
[[ "$type" == application/x-tinkertone-preset ]] || fail "gio info gives a packaged preset the type '$type'"
handlers=$(PATH="$work/root/usr/bin:$PATH" XDG_DATA_HOME="$xdg" XDG_DATA_DIRS="$xdg" \
  gio mime application/x-tinkertone-preset 2>&1)
grep -q "$id.desktop" <<<"$handlers" || fail "gio mime does not name $id.desktop: $handlers"
listed=$(LV2_PATH="$work/root$(dirname "$bundle"):/usr/lib/lv2" lv2info https://tinkertone.example.org/plugins/tinkertone)
for file in "${bank[@]}"; do
  name=$(sed -n 's/^name = //p' "$file")
  grep -q "^[[:space:]]*$name\$" <<<"$(sed -n '/Presets:/,/Port 0:/p' <<<"$listed")" ||
    fail "lv2info does not list the preset $name"
done

if [[ "${TINKERTONE_TEST_SYSTEM_INSTALL:-}" != 1 ]]; then
  echo "SKIPPED: installing the package into this machine, starting it and purging it" \
    "(set TINKERTONE_TEST_SYSTEM_INSTALL=1, as .ci/run does, to run that part)"
  [[ $failures -eq 0 ]] || exit 1
  echo "package: built, lintian clean, contents, dependencies and hardening as expected"
  exit 0
fi

# --- The installed program, as a user meets it. ---
[[ $(id -u) -eq 0 ]] || { echo "FAIL: installing into the system needs root" >&2; exit 1; }
if dpkg -s tinkertone >/dev/null 2>&1; then
  echo "FAIL: a tinkertone package is already installed here; this test will not replace it" >&2
  exit 1
fi
for tool in xdotool xprop parecord pactl; do
  command -v "$tool" >/dev/null || { echo "FAIL: this test needs $tool (scripts/install-deps.sh test)" >&2; exit 1; }
done
[[ -n "${PULSE_SERVER:-}" && -n "${TINKERTONE_TEST_SINK:-}" ]] ||
  { echo "FAIL: no private sound server: run under scripts/with-private-pulse.sh" >&2; exit 1; }
[[ -n "${TINKERTONE_PRIVATE_DISPLAY:-}" && "${DISPLAY:-}" == "$TINKERTONE_PRIVATE_DISPLAY" ]] ||
  { echo "FAIL: no private X server: run under scripts/with-private-x.sh" >&2; exit 1; }

usr_now() { find /usr -xdev | sort; }
usr_now >"$work/usr-before"
installed_by_us=1
apt-get install -y -q -o DPkg::Lock::Timeout=300 --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; echo "FAIL: apt-get install $deb" >&2; exit 1; }
dpkg-query -L tinkertone | sort >"$work/package-paths"

# Found where a user looks: man, the menu and the icon theme.
for page in tinkertone tinkertone-render; do
  [[ "$(man -w "$page" 2>/dev/null)" == "/usr/share/man/man1/$page.1.gz" ]] ||
    fail "man -w $page finds '$(man -w "$page" 2>&1)'"
  check_manual_page "$(man -w "$page")" || fail "the installed $page(1) renders with warnings"
done
check_desktop_file "/usr/share/applications/$id.desktop" || fail "the installed menu entry does not validate"
# Found by LV2 hosts without any LV2_PATH.
grep -qx 'https://tinkertone.example.org/plugins/tinkertone' <<<"$(env -u LV2_PATH lv2ls)" ||
  fail "lv2ls does not list the installed plugin"
[[ -f "/usr/share/icons/hicolor/48x48/apps/$id.png" ]] || fail "the menu's icon is not in the hicolor theme"
# The bank's presets, found by hosts without any LV2_PATH.
grep -q "$(sed -n 's/^name = //p' "${bank[1]}")" <<<"$(env -u LV2_PATH lv2info https://tinkertone.example.org/plugins/tinkertone)" ||
  fail "lv2info does not list the installed plugin's presets"

mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
# Listening from before Start: the monitor delivers only what is played.
recorders() { pactl list short source-outputs | wc -l; }
before=$(recorders)
parecord --latency-msec=20 -d "$TINKERTONE_TEST_SINK.monitor" --file-format=wav "$work/heard.wav" 2>/dev/null &
recorder=$!
for _ in $(seq 200); do [[ $(recorders) -gt $before ]] && break; sleep 0.05; done

env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_CONFIG_HOME -u XDG_STATE_HOME \
  HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" /usr/bin/tinkertone >"$work/program.log" 2>&1 &
program=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tinkertone$' | head -n 1) || true
if [[ -z "$window" ]]; then
  cat "$work/program.log" >&2
  echo "FAIL: the installed program showed no window titled Tinkertone" >&2
  exit 1
fi
# X desktops match the window to its menu entry by its class.
wm_class=$(sed -n 's/^StartupWMClass=//p' "/usr/share/applications/$id.desktop")
grep -q "\"$wm_class\"" <<<"$(xprop -id "$window" WM_CLASS)" ||
  fail "the window's class ($(xprop -id "$window" WM_CLASS)) is not the menu entry's $wm_class"

click_start
# 4 s of 16-bit stereo at the sink's rate, once the sound arrives.
rate=$(pactl list short sinks | awk -v sink="$TINKERTONE_TEST_SINK" '$2 == sink { print $0 }' | grep -o '[0-9]*Hz' | tr -d Hz)
wanted=$((44 + ${rate:-44100} * 4 * 4))
for _ in $(seq 400); do
  [[ -f "$work/heard.wav" && $(stat -c %s "$work/heard.wav") -ge $wanted ]] && break
  sleep 0.05
done
kill -INT "$recorder"
wait "$recorder" || true
recorder=
heard=$("$tone_check" "$work/heard.wav" 440 10) || fail "no 440 Hz tone reached the sound server: $heard"
echo "heard: $heard"

xdotool windowfocus --sync "$window" key Escape
for _ in $(seq 200); do kill -0 "$program" 2>/dev/null || break; sleep 0.05; done
status=0
if kill -0 "$program" 2>/dev/null; then
  fail "the installed program did not end within 10 s of Escape"
  kill "$program"
fi
wait "$program" || status=$?
program=
[[ $status -eq 0 ]] || fail "the installed program ended with status $status"

# The installed program logs into the user's state directory, not beside itself.
separator=$'\n'$(printf -- '-%.0s' $(seq 78))
[[ "$(cat "$work/home/.local/state/$id/debug.log" 2>/dev/null)" == "$separator" ]] ||
  fail "no separator in ~/.local/state/$id/debug.log"
[[ ! -e /usr/bin/debug.log ]] || fail "the installed program wrote /usr/bin/debug.log"

apt-get purge -y -q -o DPkg::Lock::Timeout=300 tinkertone >"$work/purge.log" 2>&1 ||
  { cat "$work/purge.log" >&2; fail "apt-get purge tinkertone"; }
installed_by_us=0
dpkg -s tinkertone >/dev/null 2>&1 && fail "tinkertone is still installed after the purge"
while read -r path; do
  [[ -d "$path" ]] && grep -qxF "$path" "$work/usr-before" && continue
  [[ -e "$path" ]] && fail "left after the purge: $path"
done <"$work/package-paths"
new=$(comm -13 "$work/usr-before" <(usr_now))
[[ -z "$new" ]] || fail "new under /usr after the purge: ${new//$'\n'/ }"
# The user's own files stay.
[[ -f "$work/home/.local/state/$id/debug.log" ]] || fail "the purge removed the user's debug log"

[[ $failures -eq 0 ]] || exit 1
echo "package: built, lintian clean, installed, found by man and the menu, played, ended, purged without a trace"
