#!/usr/bin/env bash
# Configures and builds into build/<type>. Usage: scripts/build.sh [Release|Debug] [cmake args...]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
type="${1:-Release}"; shift || true
dir="$here/build/${type,,}"
launcher=()
if command -v ccache >/dev/null; then
  # Paths below the checkout are hashed relative to it, so clones share the cache.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$here}"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${launcher[@]}" "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
echo "$dir"
