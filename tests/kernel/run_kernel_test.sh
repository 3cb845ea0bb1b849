#!/usr/bin/env bash
# Boots the test kernel with the guest test and passes only when the guest says so.
# usage: run_kernel_test.sh CACHE_DIR WORK_DIR GUEST_TEST VKBD INIT
set -euo pipefail
cache=$1 work=$2 guest=$3 vkbd=$4 init=$5
mkdir -p "$cache"

apt_update() {
  if [ "$(id -u)" -eq 0 ]; then apt-get update -q >/dev/null; else sudo -n apt-get update -q >/dev/null || true; fi
}

# Newest cached .deb of a package, or downloads it.
fetch() {
  local pkg=$1 deb
  deb=$(ls -1 "$cache/${pkg}"_*.deb 2>/dev/null | sort -V | tail -n 1 || true)
  if [ -z "$deb" ]; then
    (cd "$cache" && apt-get download -q "$pkg" >/dev/null 2>&1) ||
      { apt_update; (cd "$cache" && apt-get download -q "$pkg" >/dev/null); }
    deb=$(ls -1 "$cache/${pkg}"_*.deb | sort -V | tail -n 1)
  fi
  echo "$deb"
}

kernel_package() {
  apt-cache depends linux-image-amd64 2>/dev/null | awk '/Depends: linux-image-[0-9]/ {print $2; exit}'
}

kdeb=$(ls -1 "$cache"/linux-image-[0-9]*-amd64_*.deb 2>/dev/null | sort -V | tail -n 1 || true)
if [ -z "$kdeb" ]; then
  kpkg=$(kernel_package)
  [ -n "$kpkg" ] || { apt_update; kpkg=$(kernel_package); }
  [ -n "$kpkg" ] || { echo "cannot find Debian's linux-image-amd64 package" >&2; exit 1; }
  kdeb=$(fetch "$kpkg")
fi
bdeb=$(fetch busybox-static)
# udev's daemon, so that the presence watch is also tried on udev's events; its
# one library a Debian base system may lack comes with it.
udeb=$(fetch udev)
kmdeb=$(fetch libkmod2)

# Unpack only what the guest needs, once per package version.
kx="$cache/$(basename "$kdeb" .deb)"
if [ ! -f "$kx/.done" ]; then
  rm -rf "$kx" && mkdir -p "$kx"
  dpkg-deb --fsys-tarfile "$kdeb" | tar -x -C "$kx" --wildcards './boot/vmlinuz-*' \
    './lib/modules/*/kernel/drivers/hid/hid.ko*' './lib/modules/*/kernel/drivers/hid/uhid.ko*' \
    './lib/modules/*/kernel/drivers/hid/hid-generic.ko*'
  find "$kx" -name '*.ko.xz' -exec xz -d {} +
  touch "$kx/.done"
fi
bx="$cache/$(basename "$bdeb" .deb)"
if [ ! -f "$bx/.done" ]; then
  rm -rf "$bx" && mkdir -p "$bx"
  dpkg-deb --fsys-tarfile "$bdeb" | tar -x -C "$bx" ./bin/busybox
  touch "$bx/.done"
fi

ux="$cache/$(basename "$udeb" .deb)"
if [ ! -f "$ux/.done" ]; then
  rm -rf "$ux" && mkdir -p "$ux"
  dpkg-deb --fsys-tarfile "$udeb" | tar -x -C "$ux" ./bin/udevadm
  dpkg-deb --fsys-tarfile "$kmdeb" | tar -x -C "$ux" --wildcards './usr/lib/x86_64-linux-gnu/libkmod.so*'
  touch "$ux/.done"
fi

# The initramfs: busybox, modules, programs and the shared libraries they load.
root="$work/root"
rm -rf "$root" && mkdir -p "$root/bin" "$root/modules"
cp "$bx/bin/busybox" "$root/bin/busybox"
cp "$init" "$root/init" && chmod 755 "$root/init"
for m in hid uhid hid-generic; do cp "$(find "$kx/lib/modules" -name "$m.ko" | head -n 1)" "$root/modules/"; done
cp "$guest" "$root/bin/kernel_guest_test"
cp "$vkbd" "$root/bin/tarvolin-vkbd"
# systemd-udevd is udevadm called by that name.
cp "$ux/bin/udevadm" "$root/bin/udevadm"
mkdir -p "$root/lib/systemd" && ln -s /bin/udevadm "$root/lib/systemd/systemd-udevd"
for exe in "$guest" "$vkbd" "$ux/bin/udevadm"; do
  LD_LIBRARY_PATH="$ux/usr/lib/x86_64-linux-gnu" ldd "$exe" | awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^\//) print $i }' | while read -r lib; do
    at=${lib#"$ux"}  # udev's library where the guest's loader looks for it
    mkdir -p "$root$(dirname "$at")" && cp -L "$lib" "$root$at"
  done
done
(cd "$root" && find . | cpio -o -H newc --quiet) | gzip -1 > "$work/initrd.gz"

log="$work/guest.log"
set +e
timeout 300 qemu-system-x86_64 -nodefaults -accel tcg -m 256M -display none -serial stdio -monitor none \
  -no-reboot -device isa-debug-exit,iobase=0xf4,iosize=0x04 \
  -kernel "$(ls "$kx"/boot/vmlinuz-*)" -initrd "$work/initrd.gz" \
  -append "console=ttyS0 quiet panic=-1" < /dev/null > "$log" 2>&1
status=$?
set -e
if [ "$status" -eq 33 ]; then
  grep -E '^\[  (PASSED|FAILED) |unplug noticed|plug to connected' "$log" || true
  exit 0
fi
echo "guest test failed (qemu exit status $status); guest output:" >&2
cat "$log" >&2
exit 1
