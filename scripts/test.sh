#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test with ctest.
# Usage: scripts/test.sh [--hardening] [ctest args...]
#   --hardening  then also the suite built with AddressSanitizer + UBSan (leaks
#                checked) and with ThreadSanitizer, gui tests included, and a short
#                libFuzzer run of every fuzz target from its seed corpus. CI runs it.
# The ctest arguments apply to the release suite only.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
hardening=0
if [[ "${1:-}" == --hardening ]]; then
  hardening=1
  shift
fi
"$here/scripts/deps.sh"

start=$SECONDS
stage() {  # stage NAME: prints how long the stage before it took
  echo "== $1 ($((SECONDS - start)) s so far)"
}

dir="$("$here/scripts/build.sh" Release | tail -n 1)"
stage "release suite"
(cd "$dir" && ctest --output-on-failure -j "$(nproc)" "$@")
[[ $hardening -eq 1 ]] || exit 0

# The install and kernel tests check the package and the kernel's side with the
# release programs; the sanitizer builds run everything else, the windows too.
# The accessibility walk (a11y) checks what the windows say, not memory or
# threads: the bridge it drives is Qt's and libdbus-1's uninstrumented code, so a
# sanitizer build would add time, not coverage; it runs in the release suite.
not_sanitized='install|kernel|a11y'
# The release suite runs the whole fault matrix sample and 200 soak cycles; under
# the sanitizers (several times slower) a sparser sample and 50 cycles look for
# memory and thread faults in the same paths. The window tests (in-process and
# whole-program) wait up to four times longer for each step there: every click
# waits behind a paint.
export TARVOLIN_FAULT_STRIDE=8 TARVOLIN_SOAK_CYCLES=50 TARVOLIN_TEST_PATIENCE=4
# A test that fails there is run once more and counts as failed only when it fails
# again: under the sanitizers the real programs' windows on Xvfb now and then do not
# map in time (an open question). The first failure stays in the log either way.
# The busy picture's frame count during an upload needs a paint every 50 ms, which
# no sanitizer build gives; it runs in the release suite.
slow_paint='ApplyProgressTest.ThePicturesMoveDuringTheUpload'
san_ctest=(ctest --output-on-failure -j "$(nproc)" --repeat until-pass:2 -LE "$not_sanitized")
# Under ThreadSanitizer one paint of the real program's skinned main window takes
# 15-20 s on two cores (Qt's drawing goes through the sanitizer's memcpy), so the
# whole-program tests that click through the editor, the lighting panel and the
# exit question are left to the release and AddressSanitizer suites, and the
# ThreadSanitizer build has only the tests of threads (see scripts/build.sh): the
# session tests, the keyboard's and the focus backends', and the whole-program
# start, hand-over, unplug and soak tests, where the windows meet the threads.
clicks_through='ExitQuestionGui|KeyEditorGui|LightingPanelGui'
# For the same reason the window moved between a screen of scale 1 and one of
# scale 2 under Sway, repainted whole at each move, is left to the other two
# suites: it checks which pictures the window draws, not its threads, and under
# ThreadSanitizer it ran past its two minutes.
moved_between_screens='wayland_screens'

stage "AddressSanitizer + UBSan build"
dir="$("$here/scripts/build.sh" asan | tail -n 1)"
stage "AddressSanitizer + UBSan suite"
(
  source "$here/scripts/sanitizer-env.sh" asan
  cd "$dir" && "${san_ctest[@]}" -E "$slow_paint"
)

stage "ThreadSanitizer build"
dir="$("$here/scripts/build.sh" tsan | tail -n 1)"
stage "ThreadSanitizer suite"
(
  source "$here/scripts/sanitizer-env.sh" tsan
  cd "$dir" && "${san_ctest[@]}" -E "$slow_paint|$clicks_through|$moved_between_screens"
)

stage "fuzz targets build"
dir="$("$here/scripts/build.sh" fuzz | tail -n 1)"
stage "short fuzz runs"
log="$dir/short-runs.log"
status=0
ctest --test-dir "$dir/fuzz" -V -j "$(nproc)" >"$log" 2>&1 || status=$?
# One line a target: its coverage (edges, features, corpus) and runs.
grep -oE "fuzz_[a-z_]+: (cov|no coverage).*" "$log" | sort
if [[ $status -ne 0 ]]; then
  cat "$log"
  exit "$status"
fi
stage "all done"
