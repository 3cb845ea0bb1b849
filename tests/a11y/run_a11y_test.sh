#!/usr/bin/env bash
# The real tarvolin read through the AT-SPI accessibility bus, as a screen reader
# reads it: a private session bus, Xvfb, a served virtual keyboard, and the
# walker (Debian's python3 with pyatspi) that opens the windows through the
# controls' own actions and checks every showing control's name, and walks the
# main window with Tab (XTEST key presses) as a keyboard-only user does.
#   run_a11y_test.sh BIN_DIR LANG_FILE LOCALE
# The script starts its own session bus (dbus-run-session) when it is not in one.
set -euo pipefail
if [[ -z "${TARVOLIN_A11Y_BUS:-}" ]]; then
  exec env TARVOLIN_A11Y_BUS=1 dbus-run-session -- "$0" "$@"
fi
bin="$(cd "$1" && pwd)"
lang_file="$2"
locale="$3"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
chmod 700 "$work"
pids=()
cleanup() {
  # The bus launcher too: a shell waiting on it would wait for ever.
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$work/config" "$work/data" "$work/run"
chmod 700 "$work/run"

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
[[ -s "$work/display" ]] || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/atspi.log" 2>&1 &
pids+=($!)

"$bin/tarvolin-vkbd" init --state "$work/keyboard.state" >/dev/null
"$bin/tarvolin-vkbd" serve --state "$work/keyboard.state" --socket "$work/vkbd.sock" --latency-us 1000 &
pids+=($!)
for _ in $(seq 100); do [[ -S "$work/vkbd.sock" ]] && break; sleep 0.05; done

# The language follows the system's on the first start (a fresh settings folder).
LANG="$locale" LC_ALL="" LC_MESSAGES="" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
  "$bin/tarvolin" --device "vkbd:$work/vkbd.sock" >"$work/app.out" 2>"$work/app.err" &
app=$!
pids+=("$app")

status=0
/usr/bin/python3 "$here/a11y_walk.py" --pid "$app" --lang-file "$lang_file" ${A11Y_SHOTS:+--shots "$A11Y_SHOTS"} ${A11Y_DUMP:+--dump} || status=$?
if [[ $status -ne 0 ]]; then
  echo "--- tarvolin's stderr" >&2
  cat "$work/app.err" >&2
fi
exit "$status"
