#!/usr/bin/env bash
# The long fuzzing campaign before a release: every target for MINUTES minutes
# (30 by default) from its seed corpus in fuzz/corpus/<target>/. Builds the
# targets with clang, AddressSanitizer and UBSan into build/fuzz. Crashing inputs
# are kept in build/fuzz-campaign/<target>/ to be turned into tests; the summary
# gives each target's coverage. Exit status 1 when any target crashed.
# Usage: scripts/fuzz-campaign.sh [MINUTES] [TARGET...]   (targets without fuzz_)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
minutes="${1:-30}"
shift || true
dir="$("$here/scripts/build.sh" fuzz | tail -n 1)"
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for src in "$here"/fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
out="$here/build/fuzz-campaign"
failed=0
summary=()
for t in "${targets[@]}"; do
  line="$("$here/scripts/fuzz-run.sh" "$dir/bin/fuzz_$t" "$here/fuzz/corpus/$t" $((minutes * 60)) "$out/$t" \
    | head -n 1)" || failed=1
  summary+=("$line")
done
printf '%s\n' "${summary[@]}"
if [[ $failed -ne 0 ]]; then
  echo "crashers kept under $out/<target>/" >&2
  exit 1
fi
