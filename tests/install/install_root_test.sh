#!/usr/bin/env bash
# Installs the .deb into a clean Debian 12 root with apt, uses what it installed
# the way a user would, purges it, and checks that nothing of ours is left.
#   install_root_test.sh DEB VERSION
# The root is made with mmdebstrap from Debian's packages: the package's own
# Depends plus the few tools this test drives (Xvfb, xdotool). It is cached in
# $TARVOLIN_ROOT_CACHE (default /var/cache/tarvolin-install-root), keyed by that
# package list, and rebuilt when the key changes or the cache is missing. Each run
# works on an overlay (or, where overlayfs is refused, a copy) of the cached root,
# inside a private mount and PID namespace, so the cache stays clean and every
# process started here ends with the test.
set -euo pipefail

deb="$(readlink -f "$1")"
version="$2"
suite=bookworm
mirrors=(
  "deb http://deb.debian.org/debian bookworm main"
  "deb http://deb.debian.org/debian bookworm-updates main"
  "deb http://deb.debian.org/debian-security bookworm-security main"
)
tools=(xvfb xauth xdotool udev)
cache="${TARVOLIN_ROOT_CACHE:-/var/cache/tarvolin-install-root}"

if [ "$(id -u)" -ne 0 ]; then
  exec sudo -n -E "$0" "$@"
fi
if [ -z "${TARVOLIN_IN_NAMESPACE:-}" ]; then
  export TARVOLIN_IN_NAMESPACE=1
  exec unshare --mount --pid --fork --propagation private "$0" "$@"
fi

log() { printf '[install] %s\n' "$*"; }
fail() { printf '[install] FAIL: %s\n' "$*" >&2; exit 1; }

# The package names of a dependency field, first alternative, no versions.
field_packages() {
  dpkg-deb --field "$deb" "$1" | tr ',' '\n' | sed -e 's/|.*//' -e 's/(.*)//' -e 's/[[:space:]]//g' |
    grep -v '^$' || true
}

mapfile -t packages < <( { field_packages Depends; printf '%s\n' "${tools[@]}"; } | sort -u)
# The versions the package asks for are part of the key: a root too old for them
# is made again rather than patched from the network on every run.
key="$(printf '%s\n' "$suite" "${mirrors[@]}" "${packages[@]}" "$(dpkg-deb --field "$deb" Depends)" |
       sha256sum | cut -c1-16)"
base="$cache/$key"

mkdir -p "$cache"
exec 9>"$cache/lock"
flock 9
if [ ! -f "$base/.complete" ]; then
  log "making a clean $suite root for: ${packages[*]}"
  # Roots of older package lists are of no further use.
  find "$cache" -mindepth 1 -maxdepth 1 -type d -exec rm -rf {} +
  start=$SECONDS
  include="$(IFS=,; echo "${packages[*]}")"
  mmdebstrap --mode=root --variant=apt --quiet --dpkgopt=force-unsafe-io --include="$include" \
    --skip=cleanup/apt/lists "$suite" "$base.tmp" "${mirrors[@]}" >"$cache/mmdebstrap.log" 2>&1 ||
    { cat "$cache/mmdebstrap.log" >&2; rm -rf "$base.tmp"; fail "mmdebstrap"; }
  touch "$base.tmp/.complete"
  mv "$base.tmp" "$base"
  log "root made in $((SECONDS - start)) s"
else
  log "using cached root $base"
fi

work="$(mktemp -d /var/tmp/tarvolin-install.XXXXXX)"
root="$work/root"
pids=()
# Our processes end first, then the mounts go (the root holds a bind of /dev:
# nothing may be deleted through it), then the scratch folder.
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  umount --recursive --lazy "$root" 2>/dev/null || true
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT
mkdir -p "$root" "$work/upper" "$work/overlay-work"
if ! mount -t overlay overlay \
    -o "lowerdir=$base,upperdir=$work/upper,workdir=$work/overlay-work" "$root" 2>/dev/null; then
  log "overlayfs refused; copying the root"
  cp -a "$base/." "$root/"
fi
mount --rbind /dev "$root/dev"
mount -t tmpfs tmpfs "$root/dev/shm"  # named semaphores of this run only
mount -t proc proc "$root/proc"
mount -t tmpfs tmpfs "$root/tmp"
mount -t tmpfs tmpfs "$root/run"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
cp "$deb" "$root/tmp/"

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/tmp/home \
  XDG_CONFIG_HOME=/tmp/home/config XDG_DATA_HOME=/tmp/home/data XDG_RUNTIME_DIR=/tmp/runtime \
  LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }

# What the root holds before us, to compare with what it holds after the purge.
listing() {
  (cd "$root" && find . -xdev \( -path ./proc -o -path ./dev -o -path ./tmp -o -path ./run \
     -o -path ./var/log -o -path ./var/cache -o -path ./var/lib/dpkg -o -path ./var/lib/apt \) -prune \
     -o -print | sort)
}
listing >"$work/before"

log "apt-get install ./$(basename "$deb")"
in_root apt-get install -y --no-install-recommends "/tmp/$(basename "$deb")" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; fail "apt-get install"; }
[ "$(in_root dpkg-query -W -f='${Status}' tarvolin)" = "install ok installed" ] ||
  fail "tarvolin is not installed after apt-get install"
# Every recommended package must exist in Debian, or apt silently installs none.
for p in $(dpkg-deb --field "$deb" Recommends | tr ',|' '\n\n' | sed 's/(.*)//; s/[[:space:]]//g'); do
  in_root apt-cache show "$p" >/dev/null 2>&1 || fail "Recommends names $p, which Debian does not have"
done

mkdir -p "$root/tmp/home" "$root/tmp/runtime"
chmod 700 "$root/tmp/runtime"

log "tarvolinctl version"
out="$(in_root tarvolinctl version)" || fail "tarvolinctl version: status $?"
grep -qF "$version" <<<"$out" || fail "tarvolinctl version printed '$out', not $version"

log "tarvolinctl keys"
out="$(in_root tarvolinctl keys)" || fail "tarvolinctl keys: status $?"
for k in "Caps Lock" "Num 7" "G9"; do
  grep -qF "$k" <<<"$out" || fail "tarvolinctl keys does not list $k"
done

log "virtual-keyboard session"
sock=/tmp/runtime/vkbd.sock
in_root tarvolin-vkbd init --state /tmp/home/keyboard.state >/dev/null
in_root tarvolin-vkbd serve --state /tmp/home/keyboard.state --socket "$sock" &
vkbd=$!
pids+=("$vkbd")
for _ in $(seq 100); do [ -S "$root$sock" ] && break; sleep 0.05; done
[ -S "$root$sock" ] || fail "tarvolin-vkbd serve made no socket"
ctl() { in_root tarvolinctl --device "vkbd:$sock" "$@"; }
ctl macro add Greet --actions "H:down:20,H:up:20,I:down:20,I:up:0" >/dev/null || fail "macro add"
ctl key set "Caps Lock" key:Ctrl >/dev/null || fail "key set"
ctl key set G1 macro:1 >/dev/null || fail "key set G1"
grep -q Ctrl <<<"$(ctl key show "Caps Lock")" || fail "Caps Lock does not read back as Ctrl"
grep -q Greet <<<"$(ctl macro list)" || fail "the macro does not read back"
# The keyboard's own memory changed, not just the profile file.
page="$(in_root tarvolin-vkbd dump --state /tmp/home/keyboard.state page 0)"
in_root tarvolin-vkbd init --state /tmp/home/fresh.state >/dev/null
[ "$page" != "$(in_root tarvolin-vkbd dump --state /tmp/home/fresh.state page 0)" ] ||
  fail "the virtual keyboard's key-map page is still factory-fresh"

# tarvolin is the window application when it links Qt Widgets; then its window
# must map under Xvfb. Until then it is the headless start, which must serve a
# later start and end on /Kill.
window_app=0
grep -q 'NEEDED.*libQt6Widgets' <<<"$(readelf --dynamic "$root/usr/bin/tarvolin")" && window_app=1
if [ "$window_app" = 1 ]; then
  log "tarvolin under Xvfb"
  for f in Skins/Main.ini Help/index.html; do
    [ -f "$root/usr/share/tarvolin/$f" ] || fail "the package has no share/tarvolin/$f"
  done
  # Xvfb picks a free display itself: the abstract X socket is shared with the host.
  in_root Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  display=":$(tr -d '[:space:]' <"$work/display")"
  [ "$display" != ":" ] || fail "Xvfb did not start"
  in_root env DISPLAY="$display" tarvolin --device "vkbd:$sock" >"$work/tarvolin.log" 2>&1 &
  app=$!
  pids+=("$app")
  window=""
  for _ in $(seq 150); do
    window="$(in_root env DISPLAY="$display" xdotool search --onlyvisible --name . 2>/dev/null | head -n 1)" || true
    [ -n "$window" ] && break
    kill -0 "$app" 2>/dev/null || { cat "$work/tarvolin.log" >&2; fail "tarvolin ended before its window mapped"; }
    sleep 0.2
  done
  [ -n "$window" ] || { cat "$work/tarvolin.log" >&2; fail "tarvolin's window did not map within 30 s"; }
  log "window mapped: $(in_root env DISPLAY="$display" xdotool getwindowname "$window")"
else
  log "tarvolin (headless start)"
  in_root tarvolin >"$work/tarvolin.log" 2>&1 &
  app=$!
  pids+=("$app")
  for _ in $(seq 100); do
    [ -S "$root/tmp/runtime/tarvolin/instance.sock" ] && break
    sleep 0.05
  done
fi
sleep 0.5
# A user's /Kill comes from the same session, with its display.
if [ "$window_app" = 1 ]; then
  in_root env DISPLAY="$display" tarvolin /Kill || fail "tarvolin /Kill: status $?"
else
  in_root tarvolin /Kill || fail "tarvolin /Kill: status $?"
fi
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then fail "tarvolin did not end on /Kill"; fi
wait "$app" || { cat "$work/tarvolin.log" >&2; fail "tarvolin ended with status $?"; }
[ "$window_app" = 1 ] || grep -qx exit "$work/tarvolin.log" || fail "the headless start did not take the exit message"
left="$( { ls -1 "$root/dev/shm"; ls -1 "$root/tmp/runtime/tarvolin"; } 2>/dev/null | grep -i -e tarvolin -e '\.sock$' || true)"
[ -z "$left" ] || fail "tarvolin left behind: $left"
kill "$vkbd"; wait "$vkbd" || true

# Remove keeps only the configuration file (the autostart entry, perhaps switched
# off by the administrator); purge takes that too.
log "apt-get remove tarvolin"
in_root apt-get remove -y tarvolin >>"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get remove"; }
[ ! -e "$root/usr/bin/tarvolin" ] && [ ! -e "$root/usr/lib/udev/rules.d/60-tarvolin.rules" ] ||
  fail "remove left the programs or the udev rule"
[ -f "$root/etc/xdg/autostart/tarvolin.desktop" ] || fail "remove took the configuration file"
log "apt-get purge tarvolin"
in_root apt-get purge -y tarvolin >>"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get purge"; }
grep -q 'install ok' <<<"$(in_root dpkg-query -W -f='${Status}' tarvolin 2>/dev/null || true)" &&
  fail "tarvolin is still installed after the purge"
listing >"$work/after"
diff -u "$work/before" "$work/after" >&2 || fail "the purge left files behind or took some away"
left="$(cd "$root" && find . -xdev \( -path ./proc -o -path ./dev -o -path ./tmp -o -path ./run \) -prune \
        -o -iname '*tarvolin*' -print)"
[ -z "$left" ] || fail "left after the purge: $left"
log "passed"
