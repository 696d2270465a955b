#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the program and its package (the checkers
# of the .deb) need, when any is missing.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config libtsan2
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libgl-dev
  qt6-translations-l10n
  qt6-multimedia-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  libcurl4-openssl-dev libssl-dev libboost-regex-dev libcpp-httplib-dev
  libgtest-dev aria2
  fonts-wqy-microhei
  fp-utils libchm-bin
  libzip-dev libxml2-dev epubcheck chromium
  libsqlite3-dev sqlite3
  desktop-file-utils appstream dpkg-dev fakeroot file lintian
  xvfb xauth icewm
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
# Another apt (an unattended upgrade, another install) holds its lock for a while: wait for it.
for try in $(seq 1 30); do
  if $SUDO apt-get update -q &&
     DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends \
       -o DPkg::Lock::Timeout=120 "${missing[@]}"; then
    exit 0
  fi
  echo "apt-get failed (try $try of 30); trying again in 10 s"
  sleep 10
done
exit 1
