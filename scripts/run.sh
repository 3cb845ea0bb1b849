#!/usr/bin/env bash
# Installs what is missing, builds (Release) and runs the main job against the
# built-in virtual keyboard.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh"
dir="$("$here/scripts/build.sh" Release | tail -n 1)"
exec "$dir/bin/tarvolinctl" "${@:-keys}"
