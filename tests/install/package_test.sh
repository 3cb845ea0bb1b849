#!/usr/bin/env bash
# Makes the .deb from the build tree and checks its control data and contents.
#   package_test.sh SOURCE_DIR BUILD_DIR VERSION RELEASE_DATE
set -euo pipefail
src="$1"; build="$(cd "$2" && pwd)"; version="$3"; release_date="$4"
fail() { printf 'FAIL: %s\n' "$*" >&2; exit 1; }
deb="$("$src/scripts/make-deb.sh" "$build")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = tarvolin ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version $(field Version), not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture $(field Architecture)"
# Library dependencies computed from the binaries.
for p in libc6 libstdc++6; do grep -qw "$p" <<<"$(field Depends)" || fail "Depends lacks $p: $(field Depends)"; done
if grep -q 'NEEDED.*libQt6Gui' <<<"$(readelf --dynamic "$build/bin/tarvolin")"; then
  for p in libqt6gui6 qt6-qpa-plugins; do grep -qw "$p" <<<"$(field Depends)" || fail "Depends lacks $p"; done
fi
grep -qw fonts-noto-cjk <<<"$(field Recommends)" || fail "no CJK font recommended"

dpkg-deb --control "$deb" "$work/control"
[ -x "$work/control/postinst" ] && [ -x "$work/control/postrm" ] || fail "postinst or postrm missing"
grep -qx /etc/xdg/autostart/tarvolin.desktop "$work/control/conffiles" ||
  fail "the autostart entry is not a conffile"

# Every file lies under /usr or is the autostart entry; nothing of the build leaks in.
dpkg-deb --contents "$deb" | awk '{print $6}' >"$work/files"
grep -v -e '^\./usr/' -e '^\./etc/$' -e '^\./etc/xdg/' -e '^\./$' "$work/files" && fail "files outside /usr"
grep -E '\.(a|h|o)$|/include/|/build/' "$work/files" && fail "build files in the package"
for f in usr/bin/tarvolin usr/bin/tarvolinctl usr/bin/tarvolin-vkbd usr/lib/udev/rules.d/60-tarvolin.rules \
         usr/share/applications/tarvolin.desktop etc/xdg/autostart/tarvolin.desktop; do
  grep -qx "./$f" "$work/files" || fail "$f is not in the package"
done

# The maintainer scripts talk to udev only where it runs, and never fail or print.
mkdir "$work/stub"
printf '#!/bin/sh\necho "$*" >>"%s/udevadm.calls"\n' "$work" >"$work/stub/udevadm"
chmod +x "$work/stub/udevadm"
for script in postinst:configure postrm:remove postrm:purge; do
  out="$(PATH="$work/stub:$PATH" sh "$work/control/${script%%:*}" "${script#*:}" 2>&1)" ||
    fail "${script%%:*} ${script#*:} failed"
  [ -z "$out" ] || fail "${script%%:*} ${script#*:} printed: $out"
done
if [ -S /run/udev/control ]; then
  [ "$(grep -c -- '--subsystem-match=hidraw' "$work/udevadm.calls")" -eq 3 ] || fail "udev was not told on each step"
else
  [ ! -e "$work/udevadm.calls" ] || fail "udevadm ran where udev does not: $(cat "$work/udevadm.calls")"
fi
# Every entry carries the release date, not the time it was packed, so packing
# the same build again gives the same bytes.
dates="$(TZ=UTC dpkg-deb --contents "$deb" | awk '{print $4}' | sort -u)"
[ "$dates" = "$release_date" ] || fail "entries dated $dates, not the release date $release_date"
echo "package: ok ($deb)"
