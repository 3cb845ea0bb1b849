#!/usr/bin/env bash
# Runs a command as a client of a headless Sway with two outputs side by side,
# HEADLESS-1 at scale 1 and HEADLESS-2 at scale 2 (twice its pixels, so both are
# 1920x1080 logical), then ends the compositor: run_under_sway.sh COMMAND [ARGS...]
# The command gets WAYLAND_DISPLAY (an absolute path) and SWAYSOCK, the
# compositor's IPC socket that swaymsg talks to. Sway will not run as root: as
# root the compositor runs as nobody, in a folder handed to nobody. The command's
# status is the script's; a Qt message that Wayland lacks a window operation fails
# it as well.
set -euo pipefail
work="$(mktemp -d)"
chmod 700 "$work"
sway_pid=""
cleanup() {
  [ -n "$sway_pid" ] && kill "$sway_pid" 2>/dev/null && wait "$sway_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

cat >"$work/config" <<'CONFIG'
output HEADLESS-1 resolution 1920x1080 position 0 0 scale 1
output HEADLESS-2 resolution 3840x2160 position 1920 0 scale 2
CONFIG
chmod 644 "$work/config"
as_compositor=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody:nogroup "$work"
  as_compositor=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
"${as_compositor[@]}" env -i PATH="$PATH" HOME="$work" XDG_RUNTIME_DIR="$work" WLR_BACKENDS=headless \
  WLR_HEADLESS_OUTPUTS=2 WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  sway -c "$work/config" >"$work/sway.log" 2>&1 &
sway_pid=$!
socket=""
for _ in $(seq 200); do
  socket="$(find "$work" -maxdepth 1 -name 'sway-ipc.*.sock' -print -quit)"
  [ -S "$work/wayland-1" ] && [ -n "$socket" ] && swaymsg -s "$socket" -t get_version >/dev/null 2>&1 && break
  socket=""
  kill -0 "$sway_pid" 2>/dev/null || break
  sleep 0.05
done
[ -n "$socket" ] || { cat "$work/sway.log" >&2; echo "sway did not start" >&2; exit 1; }

# shellcheck source=tests/wayland/wayland_client.sh
source "$(dirname "$0")/wayland_client.sh"
export WAYLAND_DISPLAY="$work/wayland-1" SWAYSOCK="$socket"
run_wayland_client "$work" "$@"
