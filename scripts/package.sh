#!/usr/bin/env bash
# Installs what is missing, builds (Release) and makes the Debian package with
# CPack. Prints the path of the .deb (build/release/package/tarvolin_*.deb).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh"
dir="$("$here/scripts/build.sh" Release | tail -n 1)"
"$here/scripts/make-deb.sh" "$dir"
