#!/usr/bin/env bash
# Configures and builds into build/<type>. Usage: scripts/build.sh [Release|Debug] [cmake args...]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
type="${1:-Release}"; shift || true
dir="$here/build/${type,,}"
cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
echo "$dir"
