# shellcheck shell=bash
# Sourced by the compositor runners (run_under_weston.sh, run_under_sway.sh):
# runs a command as a Qt client of the compositor at WAYLAND_DISPLAY, which must
# be an absolute path (test programs move XDG_RUNTIME_DIR into their own tree),
# and exits with its status; a Qt message that Wayland lacks a window operation
# fails it as well: run_wayland_client FOLDER COMMAND [ARGS...], FOLDER the
# runner's own, where the command's stderr is kept.
run_wayland_client() {
  local stderr="$1/stderr" status=0
  shift
  export QT_QPA_PLATFORM=wayland
  unset DISPLAY
  "$@" 2>"$stderr" || status=$?
  cat "$stderr" >&2
  if grep -E -i "not supported|does not support|unsupported|qt\.qpa\.wayland" "$stderr" >/dev/null; then
    echo "Qt reported a window operation Wayland does not carry" >&2
    status=1
  fi
  exit "$status"
}
