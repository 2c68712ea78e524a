#!/usr/bin/env bash
# Installs the build into a temporary folder with DESTDIR, as a package build does,
# and checks it as the desktop will see it: every file where the desktop looks for
# it, the menu entry and the metainfo passing their validators, the manual pages
# rendering without warnings and in step with --help, and the staged programs
# working. Each validator must also fail on a deliberately broken copy, so that one
# that did not run or read nothing cannot pass.
#   staged_install_test.sh BUILD_DIR PREFIX APP_ID VERSION LIBDIR
set -euo pipefail
build=${1:?usage: staged_install_test.sh BUILD_DIR PREFIX APP_ID VERSION LIBDIR}
prefix=$2 id=$3 version=$4 libdir=$5
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop_checks.sh"

for tool in desktop-file-validate appstreamcli man gio update-mime-database update-desktop-database; do
  command -v "$tool" >/dev/null || { echo "FAIL: this test needs $tool (scripts/install-deps.sh test)" >&2; exit 1; }
done

work=$(mktemp -d /tmp/tinkertone-staged.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

stage="$work/stage"
DESTDIR="$stage" cmake --install "$build" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }
# The prefix and DESTDIR are honoured: every file the install names is under the
# prefix, and it landed below the stage.
while read -r installed || [[ -n "$installed" ]]; do
  [[ "$installed" == "$prefix"/* ]] || fail "installed outside the prefix $prefix: $installed"
  [[ -f "$stage$installed" ]] || fail "not below the stage: $installed"
done <"$build/install_manifest.txt"

root="$stage$prefix"
share="$root/share"
desktop="$share/applications/$id.desktop"
metainfo="$share/metainfo/$id.metainfo.xml"
expected=(
  "bin/tinkertone" "bin/tinkertone-render"
  "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml"
  "share/icons/hicolor/scalable/apps/$id.svg"
  "share/man/man1/tinkertone.1.gz" "share/man/man1/tinkertone-render.1.gz"
  "share/doc/tinkertone/copyright" "share/doc/tinkertone/changelog.gz"
  "share/mime/packages/$id.xml" "share/tinkertone/presets/00-start.tinkertone"
  "$libdir/lv2/tinkertone.lv2/preset-00-start.ttl"
  "$libdir/lv2/tinkertone.lv2/manifest.ttl" "$libdir/lv2/tinkertone.lv2/tinkertone.ttl"
  "$libdir/lv2/tinkertone.lv2/tinkertone.so")
for size in 16 32 48 64 128; do expected+=("share/icons/hicolor/${size}x$size/apps/$id.png"); done
for file in "${expected[@]}"; do [[ -f "$root/$file" ]] || fail "not installed: $prefix/$file"; done
for program in tinkertone tinkertone-render; do
  [[ -x "$root/bin/$program" ]] || fail "$prefix/bin/$program is not executable"
done

# Each PNG is the size its folder names: width and height from the PNG header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'; }
for size in 16 32 48 64 128; do
  png="$share/icons/hicolor/${size}x$size/apps/$id.png"
  [[ -f "$png" && "$(png_size "$png")" == "${size}x$size" ]] || fail "$png is not ${size}x$size"
done

# The menu entry: named by the id, pointing at the installed program and the icon.
if [[ -f "$desktop" ]]; then
  check_desktop_file "$desktop" || fail "the menu entry does not validate"
  grep -qx "Icon=$id" "$desktop" || fail "the menu entry's icon is not $id"
  exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [[ -x "$root/bin/$exec_name" ]] || fail "the menu entry runs '$exec_name', which is not installed in bin"
  grep -q '^Categories=AudioVideo;Audio;' "$desktop" || fail "the menu entry is not in AudioVideo;Audio;"
  # What users search for before they install.
  for word in MIDI JACK LV2; do
    grep '^Keywords=' "$desktop" | tr ';=' '\n\n' | grep -qx "$word" || fail "the menu entry's keywords lack $word"
  done
  grep -v '^Name=' "$desktop" >"$work/no-name.desktop"
  check_desktop_file "$work/no-name.desktop" >/dev/null && fail "desktop-file-validate passed an entry without Name"
fi

# The metainfo: its id, and a launchable that is the installed menu entry.
if [[ -f "$metainfo" ]]; then
  check_metainfo "$metainfo" || fail "the metainfo does not validate"
  grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
  launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
  [[ -f "$share/applications/$launchable" ]] || fail "the metainfo's launchable '$launchable' is not installed"
  grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$metainfo" || fail "no release $version with a date"
  # The application's own description: the first one, before the releases'.
  description=$(sed -n '/<description>/,/<\/description>/{p;/<\/description>/q}' "$metainfo")
  for word in MIDI JACK LV2; do
    grep -qw "$word" <<<"$description" || fail "the metainfo's description does not name $word"
  done
  sed "s:<id>$id</id>:<id>not a valid id</id>:" "$metainfo" >"$work/bad-id.metainfo.xml"
  check_metainfo "$work/bad-id.metainfo.xml" >/dev/null && fail "appstreamcli passed a metainfo with a bad id"
fi

# The manual pages, as man reads them from the installed files.
for page in tinkertone tinkertone-render; do
  file="$share/man/man1/$page.1.gz"
  [[ -f "$file" ]] || continue
  check_manual_page "$file" || fail "$page(1) renders with warnings"
  { zcat "$file"; echo ".XY not a macro"; } >"$work/broken-$page.1"
  check_manual_page "$work/broken-$page.1" >/dev/null && fail "man --warnings passed a page with an unknown macro"
done
grep -q "$id/debug.log" <(zcat "$share/man/man1/tinkertone.1.gz") ||
  fail "tinkertone(1) does not say where the installed program's debug log is"
# The plugin, as tinkertone(1) tells of it: its URI, where it is installed, and
# the tools a user needs listed under SEE ALSO.
page_text=$(zcat "$share/man/man1/tinkertone.1.gz")
grep -qF "$(sed -n 's/.*kPluginUri = "\(.*\)";/\1/p' "$here/../../plugin/plugin_uri.h")" <<<"$page_text" ||
  fail "tinkertone(1) does not give the plugin's URI"
grep -qF "$prefix/$libdir/lv2/tinkertone.lv2" <<<"$page_text" || fail "tinkertone(1) does not say where the plugin is installed"
see_also=$(sed -n '/^\.SH SEE ALSO/,/^\.SH /p' <<<"$page_text")
for page in tinkertone-render jackd jalv lv2ls; do
  grep -q "^\.BR $page (1)" <<<"$see_also" || fail "tinkertone(1)'s SEE ALSO lacks $page(1)"
done

# The factory bank, file for file as the source tree holds it, each one a preset
# of the staged bundle.
bank_source="$here/../../dist/presets"
diff -r "$bank_source" "$share/tinkertone/presets" >"$work/bank.diff" ||
  fail "the installed bank is not the source tree's: $(head -n 3 "$work/bank.diff")"
for file in "$bank_source"/*.tinkertone; do
  stem=$(basename "$file" .tinkertone)
  [[ -f "$root/$libdir/lv2/tinkertone.lv2/preset-$stem.ttl" ]] || fail "no LV2 preset for $stem"
  grep -q "#preset-$stem>" "$root/$libdir/lv2/tinkertone.lv2/manifest.ttl" || fail "the manifest does not list $stem"
done

# The preset type in a private XDG data folder built from the stage alone: a
# .tinkertone file is application/x-tinkertone-preset, and the type opens with
# the menu entry (whose program gio looks for in PATH). Other text is not of the type.
xdg="$work/xdg"
mkdir -p "$xdg/mime/packages" "$xdg/applications"
cp "$share/mime/packages/$id.xml" "$xdg/mime/packages/"
cp "$desktop" "$xdg/applications/"
update-mime-database "$xdg/mime" >/dev/null 2>&1 || fail "update-mime-database refused the MIME type"
update-desktop-database "$xdg/applications" >/dev/null 2>&1 || fail "update-desktop-database failed"
cp "$bank_source/01-vibrato-lead.tinkertone" "$work/My Lead.tinkertone"
echo "a note, not a preset" >"$work/my-notes.txt"
mime_of() { XDG_DATA_HOME="$xdg" XDG_DATA_DIRS="$xdg" gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'; }
[[ "$(mime_of "$work/My Lead.tinkertone")" == application/x-tinkertone-preset ]] ||
  fail "gio info gives a .tinkertone file the type '$(mime_of "$work/My Lead.tinkertone")'"
[[ "$(mime_of "$work/my-notes.txt")" != application/x-tinkertone-preset ]] ||
  fail "gio info gives a .txt file the preset type: the check cannot tell"
handlers=$(PATH="$root/bin:$PATH" XDG_DATA_HOME="$xdg" XDG_DATA_DIRS="$xdg" gio mime application/x-tinkertone-preset 2>&1)
grep -q "$id.desktop" <<<"$handlers" || fail "gio mime does not name $id.desktop: $handlers"
grep -qx 'Exec=tinkertone %f' "$desktop" || fail "the menu entry does not pass the file it opens"

# The staged programs work from the staged bin.
render="$root/bin/tinkertone-render"
[[ "$("$render" --version)" == "tinkertone-render $version" ]] ||
  fail "the staged tinkertone-render --version says '$("$render" --version)', not tinkertone-render $version"
(cd "$work" && "$render" -o short.wav --blocks 2) || fail "the staged tinkertone-render could not render"
# 44 header bytes and two blocks of 2048 stereo 8-bit frames.
[[ -f "$work/short.wav" && $(stat -c %s "$work/short.wav") -eq $((44 + 2 * 2048 * 2)) ]] ||
  fail "the staged render is not two blocks of 8-bit stereo"

# The staged renderer finds the staged bank beside itself: program 16 is the
# installed 16-*.tinkertone.
siren=$(ls "$share/tinkertone/presets"/16-*.tinkertone)
(cd "$work" && env -u TINKERTONE_PRESET_DIR "$render" --format f32 --seed 1 -o by-program.wav program=16 --blocks 2 &&
  "$render" --format f32 --seed 1 -o by-file.wav --preset "$siren" --blocks 2) ||
  fail "the staged tinkertone-render could not render a preset"
cmp -s "$work/by-program.wav" "$work/by-file.wav" || fail "program=16 is not the installed bank's preset 16"
(cd "$work" && TINKERTONE_PRESET_DIR="$work/xdg" "$render" -o none.wav program=0 --blocks 1 2>/dev/null) &&
  fail "the renderer found a preset 0 in a folder without presets"

# tinkertone-render(1) in step with --help; a page missing a setting must not pass.
"$render" --help >"$work/help.txt"
zcat "$share/man/man1/tinkertone-render.1.gz" >"$work/tinkertone-render.1"
check_page_matches_help "$work/tinkertone-render.1" "$work/help.txt" 10 ||
  fail "tinkertone-render(1) is not in step with --help"
grep -v '^\.B volume$' "$work/tinkertone-render.1" >"$work/no-volume.1"
check_page_matches_help "$work/no-volume.1" "$work/help.txt" 10 >/dev/null &&
  fail "the page check passed a page without the volume setting"

# tinkertone(1) in step with `tinkertone --help` (and -h), which answers without a display;
# a page missing --headless must not pass.
program="$root/bin/tinkertone"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --help >"$work/program-help.txt" ||
  fail "the staged tinkertone --help failed without a display"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" -h | cmp -s - "$work/program-help.txt" ||
  fail "the staged tinkertone -h does not print what --help prints"
[[ "$(env -u DISPLAY "$program" --version)" == "tinkertone $version" ]] ||
  fail "the staged tinkertone --version says '$(env -u DISPLAY "$program" --version)', not tinkertone $version"
zcat "$share/man/man1/tinkertone.1.gz" >"$work/tinkertone.1"
check_page_matches_help "$work/tinkertone.1" "$work/program-help.txt" 5 || fail "tinkertone(1) is not in step with --help"
grep -v '^\.B \\-\\-headless$' "$work/tinkertone.1" >"$work/no-headless.1"
check_page_matches_help "$work/no-headless.1" "$work/program-help.txt" 5 >/dev/null &&
  fail "the page check passed a page without --headless"

# The LV2 bundle where hosts look, passing the LV2 validators (which must fail on
# broken copies of its description) and shown by lv2info as the instrument.
bash "$here/../plugin/validate_bundle_test.sh" "$root/$libdir/lv2/tinkertone.lv2" "$version" >"$work/lv2.log" 2>&1 ||
  { cat "$work/lv2.log" >&2; fail "the staged LV2 bundle does not validate"; }

[[ $failures -eq 0 ]] || exit 1
echo "staged install: files in place, validators pass (and fail on broken copies), pages in step, programs run"
