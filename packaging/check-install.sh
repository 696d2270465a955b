#!/usr/bin/env bash
# Checks an installed tree (a DESTDIR of `cmake --install`, or a .deb unpacked with `dpkg -x`):
#   packaging/check-install.sh [--strict-tools] ROOT PREFIX MANIFEST REQUIRED
# MANIFEST lists every file the install rules record, one "path mode" a line, paths below PREFIX;
# each must lie in ROOT/PREFIX with that mode, and no other file may be there. REQUIRED lists, one
# a line, the paths that must be in the manifest. Then the desktop entries and AppStream entries
# are checked with desktop-file-validate and appstreamcli (without network), where those are
# installed; with --strict-tools they must be.
set -euo pipefail
strict=0
if [ "${1:-}" = "--strict-tools" ]; then strict=1; shift; fi
root=$1 prefix=$2 manifest=$3 required=$4
base="$root$prefix"
status=0
fail() { echo "FAIL: $*"; status=1; }

declare -A listed
while read -r path mode; do
  [ -n "$path" ] || continue
  listed[$path]=$mode
  file="$base/$path"
  if [ ! -f "$file" ]; then fail "$path is not installed"; continue; fi
  actual=$(stat -c %a "$file")
  [ "$actual" = "$mode" ] || fail "$path has mode $actual, not $mode"
done <"$manifest"
while read -r path; do
  [ -z "$path" ] || [ -n "${listed[$path]:-}" ] || fail "$path is not among the installed files"
done <"$required"
while IFS= read -r -d '' file; do
  path=${file#"$base/"}
  [ -n "${listed[$path]:-}" ] || fail "$path is installed but not recorded"
done < <(find "$root" -type f -print0)

check_with() {
  local tool=$1
  shift
  if ! command -v "$tool" >/dev/null; then
    if [ $strict = 1 ]; then fail "$tool is not installed"; else echo "($tool is not installed)"; fi
    return
  fi
  "$tool" "$@" || fail "$tool $*"
}
for entry in "$base"/share/applications/*.desktop; do
  [ -e "$entry" ] && check_with desktop-file-validate "$entry"
done
for entry in "$base"/share/metainfo/*.metainfo.xml; do
  [ -e "$entry" ] && check_with appstreamcli validate --no-net "$entry"
done
[ $status = 0 ] && echo "installed tree: $(wc -l <"$manifest") files, all in place"
exit $status
