#!/usr/bin/env bash
# Builds the release Debian package with CPack: scripts/package.sh [OUTDIR]
# The .deb goes into OUTDIR (default build/package), its build tree into OUTDIR/tree.
# Compiled with Debian's hardening flags (bind-now included), stripped, with its
# shared-library dependencies computed; lintian's verdict is printed at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root/build/package}" && cd "${1:-$root/build/package}" && pwd)
"$root/scripts/install-deps.sh" package

flags() { (cd "$root" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"); }
tree="$out/tree"
cmake -G Ninja -S "$root" -B "$tree" -DCMAKE_BUILD_TYPE=Release -DTINKERTONE_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" -DCMAKE_MODULE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build "$tree" -j "${TINKERTONE_JOBS:-$(nproc)}"
rm -f "$out"/*.deb
(cd "$tree" && cpack -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
deb=$(ls "$out"/*.deb)

# No tag is suppressed: the one that concerns only uploads to Debian's archive
# (initial-upload-closes-no-bugs, a first upload closing its ITP bug) is not raised
# for a native package's changelog. lintian's note on running as root is left out.
echo "lintian:"
lintian --fail-on error,warning "$deb" 2> >(grep -v '^running with root privileges' >&2)
echo "built $deb"
