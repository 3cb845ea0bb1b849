#!/usr/bin/env bash
# Installs every Debian package the project needs. Packages already present are
# skipped without touching apt, so a second run costs a fraction of a second.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev libfmt-dev nlohmann-json3-dev
  zlib1g-dev
  # hot-plug events of hidraw nodes (udev's monitor)
  libudev-dev pkgconf
  # fuzz targets (libFuzzer) and sanitizer builds
  clang libclang-rt-14-dev
  # real-kernel hidraw test: the kernel and busybox come with apt-get download
  qemu-system-x86 cpio kmod
  # the windows (Qt 6 Widgets), a CJK font for the Chinese captions
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev fonts-noto-cjk
  # the skin generator draws its pictures with this font, named by file
  fonts-dejavu-core
  # skin pictures in JPEG decoded by libjpeg-turbo into 24-bit rows
  libjpeg62-turbo-dev
  # window tests and screenshots under a virtual X server
  xvfb xauth xdotool imagemagick x11-utils
  # compiler cache: rebuilds of unchanged sources cost nothing
  ccache
  # installing: icons rendered from SVG, man pages from --help, desktop and
  # AppStream checks, the .deb (dpkg-shlibdeps)
  librsvg2-bin help2man desktop-file-utils appstream dpkg-dev binutils
  # the key sheet as PDF and printed pages (tarvolinctl doc sheet, the window): its SVG drawn on cairo (pango sets the text)
  librsvg2-dev
  # install test: a clean Debian 12 root made from Debian's packages
  mmdebstrap debian-archive-keyring
  # Wayland test: a headless compositor and Qt's Wayland platform
  weston qt6-wayland
  # the focus watchers: X11 through xcb, wlroots compositors through the Wayland
  # client library and wayland-scanner, KDE and GNOME through their scripts on the
  # session bus; the tests run openbox and headless Sway
  libxcb1-dev libxcb-ewmh-dev libxcb-icccm4-dev libwayland-dev libdbus-1-dev openbox sway
  # syntax check of the KWin script and the GNOME Shell extension
  nodejs
  # accessibility test: the AT-SPI bus in a private session bus (dbus-run-session) read
  # through pyatspi in Debian's python3; Qt's own texts in Chinese
  at-spi2-core python3-pyatspi dbus-daemon qt6-translations-l10n
  # its Tab walk presses keys through the X server's XTEST extension from python (ctypes)
  libxtst6
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
