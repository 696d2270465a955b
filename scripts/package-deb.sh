#!/usr/bin/env bash
# Builds the Debian package of the program into build/ and checks it:
#   scripts/package-deb.sh
# A release build of its own (build/package, with Debian's hardening flags) makes the .deb with
# CPack, whose dependencies on shared libraries come from dpkg-shlibdeps. The package is then
# unpacked into a scratch folder (dpkg -x, nothing is installed on this machine) and every file
# the install rules name is checked there with its mode, the menu entry with desktop-file-validate,
# the AppStream entry with appstreamcli, and the whole package with lintian: any error fails.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
tree=build/package

# Debian's own compiler and linker flags, with all its hardening (fortify, stack protector, relro,
# bind now).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# As cache entries, so that a tree configured before takes them too.
cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" "${launcher[@]}"
cmake --build "$tree" --target installable
rm -f build/qzone-downloader_*.deb
(cd "$tree" && cpack -G DEB -B "$PWD/.." >/dev/null)
deb=$(ls build/qzone-downloader_*.deb)
echo "built $deb"
dpkg-deb --field "$deb" Package Version Architecture Depends Recommends

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch"
packaging/check-install.sh --strict-tools "$scratch" /usr "$tree/installed-files.txt" \
  "$tree/required-files.txt"
lintian --fail-on error --info "$deb"
# Its informational tags too, for the README's account of what is left.
lintian --no-info -I "$deb" | grep '^I:' || true
echo "package: $deb"
