#!/usr/bin/env bash
# Regenerates docs/panel.png (the front panel as it comes up), docs/panel-menu.png
# (with its Sound menu open), docs/panel-midi-menu.png (the MIDI menu open on its
# Bend Range) and docs/panel-chords.png (a chord sound of the bank opened, its Voice
# section in use), rendered headless by the program's own widgets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build/panel-picture"
cmake -G Ninja -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" --target panel_picture >/dev/null
mkdir -p "$root/docs"
QT_QPA_PLATFORM=offscreen "$dir/tests/panel/panel_picture" "$root/docs/panel.png"
QT_QPA_PLATFORM=offscreen "$dir/tests/panel/panel_picture" "$root/docs/panel-menu.png" --menu
QT_QPA_PLATFORM=offscreen "$dir/tests/panel/panel_picture" "$root/docs/panel-midi-menu.png" --midi-menu
QT_QPA_PLATFORM=offscreen "$dir/tests/panel/panel_picture" "$root/docs/panel-chords.png" \
  --open "$root/dist/presets/18-slow-chord-pad.tinkertone"
echo "wrote docs/panel.png, docs/panel-menu.png, docs/panel-midi-menu.png and docs/panel-chords.png"
