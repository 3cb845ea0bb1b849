#!/usr/bin/env bash
# Runs a command as a client of a headless Weston compositor on the Wayland
# platform, then ends the compositor: run_under_weston.sh COMMAND [ARGS...]
# The command's status is the script's; a Qt message that Wayland lacks a window
# operation fails it as well.
set -euo pipefail
work="$(mktemp -d)"
chmod 700 "$work"
weston_pid=""
cleanup() {
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR="$work"
weston --backend=headless-backend.so --no-config --idle-time=0 --socket=wayland-tarvolin \
  --width=1920 --height=1080 >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do [ -S "$work/wayland-tarvolin" ] && break; sleep 0.05; done
[ -S "$work/wayland-tarvolin" ] || { cat "$work/weston.log" >&2; echo "weston did not start" >&2; exit 1; }

# shellcheck source=tests/wayland/wayland_client.sh
source "$(dirname "$0")/wayland_client.sh"
export WAYLAND_DISPLAY="$work/wayland-tarvolin"
run_wayland_client "$work" "$@"
