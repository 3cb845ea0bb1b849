#!/bin/busybox sh
# /init of the test guest: mount what udev would, load the HID modules in
# dependency order (hid-generic before any device appears: nothing autoloads it),
# run the test, then its presence test again with udev's daemon running, and
# report the result through the isa-debug-exit port.
/bin/busybox mkdir -p /proc /sys /dev /tmp /run /usr/bin /usr/sbin /sbin
/bin/busybox --install -s
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mount -t tmpfs tmpfs /tmp
mount -t tmpfs tmpfs /run
for m in hid uhid hid-generic; do
  insmod /modules/$m.ko || echo "insmod $m failed"
done
TARVOLIN_VKBD=/bin/tarvolin-vkbd /bin/kernel_guest_test --gtest_color=no
rc=$?
echo "guest test exit status $rc"
# The presence watch once more, on udev's events: Debian's daemon, no rules needed
# for it to pass the kernel's events on to its listeners.
/lib/systemd/systemd-udevd --daemon --resolve-names=never
for i in $(seq 50); do [ -S /run/udev/control ] && break; sleep 0.1; done
TARVOLIN_EXPECT_UDEV=1 TARVOLIN_VKBD=/bin/tarvolin-vkbd /bin/kernel_guest_test --gtest_color=no --gtest_filter='KernelPresence.*'
udev_rc=$?
echo "guest test on udev exit status $udev_rc"
[ "$udev_rc" -eq 0 ] || rc=$udev_rc
# Port 0xf4 (244): QEMU ends with status (value << 1) | 1, so 16 gives 33, 17 gives 35.
if [ "$rc" -eq 0 ]; then code='\020'; else code='\021'; fi
printf "$code" | dd of=/dev/port bs=1 seek=244 2>/dev/null
poweroff -f
