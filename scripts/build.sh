#!/usr/bin/env bash
# Configures and builds into build/<flavour> and prints that folder last.
# Usage: scripts/build.sh [Release|Debug|asan|tsan|fuzz] [cmake args...]
#   asan  AddressSanitizer + UBSan (leaks checked), the programs and tests
#   tsan  ThreadSanitizer, the programs and the tests of threads
#   fuzz  clang, libFuzzer targets with ASan + UBSan; only the fuzz targets are built
# The sanitizer builds use -O1 with line tables: fast enough to run the whole
# suite, quick to compile, and their reports still name file and line.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
flavour="${1:-Release}"; shift || true
dir="$here/build/${flavour,,}"
args=()
targets=()
sanitized=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
           -DTARVOLIN_BUILD_BENCH=OFF)
case "${flavour,,}" in
  release|debug) args=(-DCMAKE_BUILD_TYPE="$flavour") ;;
  asan) args=("${sanitized[@]}" -DTARVOLIN_SANITIZE=address,undefined) ;;
  # Only the test areas where threads of ours meet: the session's worker, the
  # keyboard's watch and link, the virtual keyboard's server, the focus
  # backends and the whole programs (their windows and tray included). The
  # windows' own code runs on one thread; it is checked under AddressSanitizer.
  tsan) args=("${sanitized[@]}" -DTARVOLIN_SANITIZE=thread
              "-DTARVOLIN_TEST_AREAS=app;device;faults;focus;gui;platform;session;soak;vkbd;wayland") ;;
  fuzz)
    export CC=clang CXX=clang++
    # Clang cannot share a precompiled header between targets, and one a target
    # costs about what it saves on the few files of each fuzz target.
    args=("${sanitized[@]}" -DTARVOLIN_BUILD_FUZZ=ON -DTARVOLIN_PCH=OFF -DTARVOLIN_SANITIZE=address,undefined
          -DTARVOLIN_BUILD_TESTS=OFF)
    targets=(--target fuzz_targets) ;;
  *) echo "build.sh: unknown flavour '$flavour' (Release, Debug, asan, tsan, fuzz)" >&2; exit 2 ;;
esac
# shellcheck source=scripts/sanitizer-env.sh
source "$here/scripts/sanitizer-env.sh" "${flavour,,}"
if command -v ccache >/dev/null; then
  # Paths below the checkout are hashed relative to it, so clones share the cache.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$here}"
  # Files compiled with a precompiled header are cached only when ccache may
  # leave out the header's macros and __TIME__ from what it compares.
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
  args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$here" -B "$dir" -G Ninja "${args[@]}" "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
echo "$dir"
