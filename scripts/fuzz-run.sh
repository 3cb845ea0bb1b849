#!/usr/bin/env bash
# One libFuzzer run of a target from its seed corpus, which stays untouched: the
# run works on a copy in a temporary folder. Crashing inputs land in ARTIFACTS.
# Prints the target's last coverage line ("cov: N ft: M corp: ...").
# Usage: scripts/fuzz-run.sh FUZZ_BINARY SEED_CORPUS SECONDS ARTIFACTS [libFuzzer flags...]
set -euo pipefail
binary="$1" seeds="$2" seconds="$3" artifacts="$4"
shift 4
work="$(mktemp -d "${TMPDIR:-/tmp}/tarvolin-fuzz.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$artifacts"
if [[ -d "$seeds" ]]; then cp -R "$seeds/." "$work/corpus/"; fi
log="$work/log"
status=0
"$binary" "$work/corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$@" >"$log" 2>&1 || status=$?
name="$(basename "$binary")"
cov="$(grep -o 'cov: [0-9]* ft: [0-9]* corp: [0-9]*/[0-9a-zA-Z]*' "$log" | tail -n 1 || true)"
runs="$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | tail -n 1 || true)"
echo "$name: ${cov:-no coverage line}; ${runs:-no run count}"
if [[ $status -ne 0 ]]; then
  tail -n 60 "$log"
  echo "$name: FAILED (exit $status); crashing input in $artifacts/" >&2
fi
exit $status
