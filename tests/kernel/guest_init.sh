#!/bin/busybox sh
# /init of the test guest: mount what udev would, load the HID modules in
# dependency order (hid-generic before any device appears: nothing autoloads it),
# run the test and report its result through the isa-debug-exit port.
/bin/busybox mkdir -p /proc /sys /dev /tmp /usr/bin /usr/sbin /sbin
/bin/busybox --install -s
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mount -t tmpfs tmpfs /tmp
for m in hid uhid hid-generic; do
  insmod /modules/$m.ko || echo "insmod $m failed"
done
TARVOLIN_VKBD=/bin/tarvolin-vkbd /bin/kernel_guest_test --gtest_color=no
rc=$?
echo "guest test exit status $rc"
# Port 0xf4 (244): QEMU ends with status (value << 1) | 1, so 16 gives 33, 17 gives 35.
if [ "$rc" -eq 0 ]; then code='\020'; else code='\021'; fi
printf "$code" | dd of=/dev/port bs=1 seek=244 2>/dev/null
poweroff -f
