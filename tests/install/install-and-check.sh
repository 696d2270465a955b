#!/usr/bin/env bash
# Installs the build into a scratch root and checks it there:
#   install-and-check.sh CMAKE BUILD_DIR MANIFEST REQUIRED
set -euo pipefail
cmake=$1 build=$2 manifest=$3 required=$4
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR="$root" "$cmake" --install "$build" --prefix /usr >/dev/null
"$(dirname "$0")/../../packaging/check-install.sh" "$root" /usr "$manifest" "$required"
