# Sourced by the compositor runners (run_under_weston.sh, run_under_sway.sh):
# runs a command as a Qt client of the compositor at WAYLAND_DISPLAY, which must
# be an absolute path (test programs move XDG_RUNTIME_DIR into their own tree),
# and exits with its status; a Qt message that Wayland lacks a window operation
# fails it as well. $work is the runner's folder.
run_wayland_client() {
  export QT_QPA_PLATFORM=wayland
  unset DISPLAY
  local status=0
  "$@" 2>"$work/stderr" || status=$?
  cat "$work/stderr" >&2
  if grep -E -i "not supported|does not support|unsupported|qt\.qpa\.wayland" "$work/stderr" >/dev/null; then
    echo "Qt reported a window operation Wayland does not carry" >&2
    status=1
  fi
  exit "$status"
}
