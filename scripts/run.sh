#!/usr/bin/env bash
# Installs what is missing, builds (Release) and runs the main job against the
# built-in virtual keyboard, a tarvolin-vkbd served at 1 kHz: on a desktop
# (DISPLAY or WAYLAND_DISPLAY set) the tarvolin window on it; without one a
# whole tarvolinctl session. With arguments, runs just that tarvolinctl command
# against it. Everything lives under build/release/run, never in the user's own
# folders, so a real keyboard's profile file is not touched.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh"
dir="$("$here/scripts/build.sh" Release | tail -n 1)"
bin="$dir/bin"

run="$dir/run"
rm -rf "$run"
mkdir -p "$run/config" "$run/data" "$run/runtime"
chmod 700 "$run/runtime"
export XDG_CONFIG_HOME="$run/config" XDG_DATA_HOME="$run/data" XDG_RUNTIME_DIR="$run/runtime"
state="$run/keyboard.state"
sock="$run/runtime/vkbd.sock"

"$bin/tarvolin-vkbd" init --state "$state"
"$bin/tarvolin-vkbd" serve --state "$state" --socket "$sock" --latency-us 1000 &
vkbd=$!
trap 'kill "$vkbd" 2>/dev/null; wait "$vkbd" 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -S "$sock" ] && break; sleep 0.05; done
export TARVOLIN_DEVICE="vkbd:$sock"

if [ $# -gt 0 ]; then
  "$bin/tarvolinctl" "$@"
  exit
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Virtual keyboard on $sock (state in $state)"
  echo "The window runs until you close it; try unplugging the keyboard meanwhile:"
  echo "  $bin/tarvolin-vkbd ctl --socket $sock unplug   (and plug)"
  "$bin/tarvolin"
  exit
fi

step() {
  printf '\n\033[1m$ tarvolinctl%s\033[0m\n' "$(printf ' %q' "$@")"
  "$bin/tarvolinctl" "$@"
}

echo "Virtual keyboard on $sock (state in $state)"
step info
step macro add Greet --actions "H:down:20,H:up:20,I:down:20,I:up:0" --cycles 2
step key set G1 macro:1
step key set "Caps Lock" key:Ctrl
step key set --profile 1 F12 media:Mute
step key show "Caps Lock"
step key show --profile 1 F12
step macro show 1
step light effect 3
step light brightness 2
step light colour a 00ff80
step light show
step export "$run/keyboard.tvl"
step doc check "$run/keyboard.tvl"
printf '\nThe keyboard'"'"'s own memory, key-map page of profile 0:\n'
"$bin/tarvolin-vkbd" dump --state "$state" page 0 | cut -c1-128
