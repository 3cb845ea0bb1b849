#!/usr/bin/env bash
# The real tarvolin on Wayland (run by run_under_weston.sh): on a served virtual
# keyboard its main window must map, a toplevel surface with a buffer committed
# after the compositor's configure, read from the client's own protocol log
# (WAYLAND_DEBUG); then /Kill must end it.
#   wayland_app_test.sh BIN_DIR
# Exits 77 (skipped) while tarvolin is not the window application, that is while
# it does not link Qt Widgets.
set -euo pipefail
bin="$(cd "$1" && pwd)"
if ! grep -q 'NEEDED.*libQt6Widgets' <<<"$(readelf --dynamic "$bin/tarvolin")"; then
  echo "tarvolin is not the window application yet: nothing to show on Wayland"
  exit 77
fi
fail() { printf 'FAIL: %s\n' "$*" >&2; exit 1; }
work="$(mktemp -d)"
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$work/config" "$work/data"

"$bin/tarvolin-vkbd" init --state "$work/keyboard.state" >/dev/null
"$bin/tarvolin-vkbd" serve --state "$work/keyboard.state" --socket "$work/vkbd.sock" &
pids+=($!)
for _ in $(seq 100); do [ -S "$work/vkbd.sock" ] && break; sleep 0.05; done

WAYLAND_DEBUG=client "$bin/tarvolin" --device "vkbd:$work/vkbd.sock" >"$work/app.out" 2>"$work/app.log" &
app=$!
pids+=("$app")
mapped() {
  awk '/xdg_surface@[0-9]+\.ack_configure/ {acked = 1}
       acked && /wl_surface@[0-9]+\.attach\(wl_buffer@/ {found = 1}
       END {exit !found}' "$work/app.log"
}
for _ in $(seq 150); do
  mapped && break
  kill -0 "$app" 2>/dev/null || break
  sleep 0.2
done
# Qt's own messages (not the protocol log) go to stderr for the harness to read.
grep -v '^\[' "$work/app.log" >&2 || true
mapped || fail "tarvolin's main window did not map on Wayland within 30 s"
title="$(sed -n 's/.*xdg_toplevel@[0-9]*\.set_title("\(.*\)").*/\1/p' "$work/app.log" | head -n 1)"
echo "main window mapped on Wayland: $title"
# The compositor finds the desktop entry (name, icon in the dock) by the app id.
grep -qF 'set_app_id("tarvolin")' "$work/app.log" ||
  fail "the window's app id does not name the desktop entry tarvolin.desktop"

"$bin/tarvolin" /Kill || fail "tarvolin /Kill: status $?"
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "tarvolin did not end on /Kill"
wait "$app" || fail "tarvolin ended with status $?"
