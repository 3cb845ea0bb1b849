#!/usr/bin/env bash
# Makes the Debian package from a built tree: scripts/make-deb.sh BUILD_DIR.
# Prints the path of the .deb. The install test calls this too.
set -euo pipefail
dir="$(cd "$1" && pwd)"
rm -rf "$dir/package"
(cd "$dir" && cpack -G DEB >"$dir/cpack.log" 2>&1) || { cat "$dir/cpack.log" >&2; exit 1; }
debs=("$dir"/package/tarvolin_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "cpack made no single .deb" >&2; exit 1; }
echo "${debs[0]}"
