#!/usr/bin/env bash
# Installs the Debian packages that are missing for one purpose: "run" (build and
# play), "package" (build the Debian package), "test" (build and run every test
# headless, the packaging tests included) or "bench" (build, and the peers
# bench/voices_bench.sh compares against). Installs nothing that is already there;
# uses sudo when not run as root.
set -euo pipefail

# rsvg-convert (librsvg2-bin) renders the icon's sizes from its drawing; groff
# (groff-base) the manual page as the text of the panel's Help > Manual; lv2-dev builds
# the plugin, liblilv-dev the tests' LV2 host.
build_pkgs=(cmake g++ ninja-build pkg-config qt6-base-dev portaudio19-dev libjack-jackd2-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core librsvg2-bin groff-base lv2-dev liblilv-dev)
# ALSA's bridge to PulseAudio (and PipeWire's Pulse service) is how PortAudio reaches a desktop's sound server.
run_pkgs=(libasound2-plugins)
# The Debian package's tools: dpkg-shlibdeps for its dependencies, file, lintian.
package_pkgs=(dpkg-dev file lintian)
# A private PulseAudio server with a null sink, and sox to measure what it received;
# a private X server, xdotool and xprop to start, inspect and end the real program;
# clang-format for the format check; the desktop's own validators for the menu
# entry, the metainfo and the manual pages; a private JACK server with the dummy
# driver and its clients (jack_lsp, jack_midiseq, jack_rec) for the JACK and plugin
# tests, which measure recordings with python3; the LV2 validators (lv2_validate
# needs sord_validate from sordi), lv2info and jalv; a private PipeWire stack (with
# its PulseAudio service and JACK library) on its own session bus, as the second
# real sound server; the accessibility bus and gdbus, to read the running panel
# from outside as a screen reader does; stress-ng, to load every core in the
# PortAudio latency bench; shared-mime-info and gio (libglib2.0-bin), to check the
# preset files' MIME type.
test_pkgs=(libasound2-plugins pulseaudio pulseaudio-utils sox xvfb xauth xdotool clang-format
           "${package_pkgs[@]}" desktop-file-utils appstream man-db x11-utils jackd2 python3
           lv2-dev sordi serdi lilv-utils liblilv-dev jalv
           pipewire pipewire-pulse wireplumber pipewire-jack dbus-daemon at-spi2-core libglib2.0-bin
           shared-mime-info stress-ng)

# mda-lv2's JX10, a peer measured beside the plugin; lv2ls finds its URI.
bench_pkgs=(mda-lv2 lilv-utils)

case "${1:-}" in
  run) wanted=("${build_pkgs[@]}" "${run_pkgs[@]}") ;;
  package) wanted=("${build_pkgs[@]}" "${package_pkgs[@]}") ;;
  test) wanted=("${build_pkgs[@]}" "${test_pkgs[@]}") ;;
  bench) wanted=("${build_pkgs[@]}" "${bench_pkgs[@]}") ;;
  *) echo "usage: $0 run|package|test|bench" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
as_root=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "These packages are missing and sudo is not available: ${missing[*]}" >&2; exit 1; }
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# jackd2 asks whether to run with real-time priority; a test machine does not need it.
printf "jackd2 jackd/tweak_rt_limits boolean false\njackd2 jackd2/enable-realtime boolean false\n" | "${as_root[@]}" debconf-set-selections 2>/dev/null || true
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
