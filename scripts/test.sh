#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test with ctest.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh"
dir="$("$here/scripts/build.sh" Release | tail -n 1)"
cd "$dir"
ctest --output-on-failure -j "$(nproc)" "$@"
