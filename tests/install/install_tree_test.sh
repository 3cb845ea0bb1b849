#!/usr/bin/env bash
# Installs the build tree into a staging folder as a package would (prefix /usr)
# and checks the layout a Linux desktop expects, with the desktop's own validators.
#   install_tree_test.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { printf 'FAIL: %s\n' "$*" >&2; exit 1; }

stage="$work/stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
usr="$stage/usr"
id=org.tarvolin.Tarvolin

expected=(
  usr/bin/tarvolin usr/bin/tarvolinctl usr/bin/tarvolin-vkbd
  usr/share/tarvolin/Lang0409.ini usr/share/tarvolin/Lang0804.ini
  usr/lib/udev/rules.d/60-tarvolin.rules
  usr/share/applications/tarvolin.desktop
  usr/share/kwin/scripts/tarvolin-focus/contents/code/main.js
  usr/share/gnome-shell/extensions/tarvolin-focus@tarvolin/extension.js
  usr/share/metainfo/$id.metainfo.xml
  etc/xdg/autostart/tarvolin.desktop
  usr/share/icons/hicolor/scalable/apps/tarvolin.svg
  usr/share/man/man1/tarvolinctl.1.gz usr/share/man/man1/tarvolin-vkbd.1.gz
)
for f in "${expected[@]}"; do [ -f "$stage/$f" ] || fail "not installed: $f"; done
for p in tarvolin tarvolinctl tarvolin-vkbd; do [ -x "$usr/bin/$p" ] || fail "$p is not executable"; done

# PNG icons of the sizes their folders name, and rendered the same on every build.
for dir in "$usr"/share/icons/hicolor/*x*; do
  size="$(basename "$dir")"
  [ "$(identify -format '%wx%h' "$dir/apps/tarvolin.png")" = "$size" ] || fail "icon $size has another size"
done
[ -f "$usr/share/icons/hicolor/48x48/apps/tarvolin.png" ] || fail "no 48x48 icon"
rsvg-convert --width=48 --height=48 --format=png --output="$work/again.png" \
  "$usr/share/icons/hicolor/scalable/apps/tarvolin.svg"
cmp -s "$work/again.png" "$usr/share/icons/hicolor/48x48/apps/tarvolin.png" ||
  fail "rendering the icon twice gives different bytes"

# The desktop's validators, on the installed files.
desktop-file-validate "$usr/share/applications/tarvolin.desktop" || fail "desktop entry"
desktop-file-validate "$stage/etc/xdg/autostart/tarvolin.desktop" || fail "autostart entry"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "AppStream metainfo"; }

# What the entries name must be what is installed.
entry() { sed -n "s/^$2=//p" "$1" | head -n 1; }
app="$usr/share/applications/tarvolin.desktop"
auto="$stage/etc/xdg/autostart/tarvolin.desktop"
[ -x "$usr/bin/$(entry "$app" Exec | cut -d' ' -f1)" ] || fail "the desktop entry runs a program not installed"
[ -f "$usr/share/icons/hicolor/scalable/apps/$(entry "$app" Icon).svg" ] || fail "the desktop entry names no installed icon"
[ "$(entry "$auto" Exec)" = "tarvolin /Start" ] || fail "autostart does not run tarvolin /Start"
[ "$(entry "$auto" X-GNOME-Autostart-enabled)" = "true" ] || fail "autostart is not switchable in GNOME"
grep -q '^Hidden=' "$auto" && fail "the autostart entry is hidden as shipped"
meta="$usr/share/metainfo/$id.metainfo.xml"
grep -qF '<launchable type="desktop-id">tarvolin.desktop</launchable>' "$meta" || fail "metainfo names another desktop entry"
grep -qF '<modalias>usb:v1D45p5AD7*</modalias>' "$meta" || fail "metainfo does not provide the keyboard's modalias"
grep -q '<screenshot type="default">' "$meta" || fail "metainfo has no screenshot"
grep -qi 'ATTRS{idVendor}=="1d45", ATTRS{idProduct}=="5ad7"' "$usr/lib/udev/rules.d/60-tarvolin.rules" ||
  fail "the udev rule names another device than the metainfo"

# Man pages come from the programs' own --help: every command they list is in the page.
page() { gzip -dc "$usr/share/man/man1/$1.1.gz" | sed 's/\\-/-/g'; }  # roff escapes dashes
for p in tarvolinctl tarvolin-vkbd; do
  text="$(page "$p")"
  grep -q "^\.TH \"\?${p^^}\"\? \"\?1\"\?" <<<"$text" || fail "$p.1 is not a section 1 page of $p"
  while read -r cmd; do
    grep -qF -- "$cmd" <<<"$text" || fail "$p.1 does not mention $cmd"
  done < <("$build/bin/$p" --help | sed -n '/^Subcommands:/,$p' | awk 'NF && !/:$/ {print $1}')
done
grep -qF -- '--device' <<<"$(page tarvolinctl)" || fail "tarvolinctl.1 does not describe --device"
# tarvolin gets a page exactly when it answers --help.
rt="$work/runtime"; mkdir -m 700 "$rt"
if env XDG_RUNTIME_DIR="$rt" HOME="$work" QT_QPA_PLATFORM=offscreen timeout 10 "$build/bin/tarvolin" --help >/dev/null 2>&1; then
  [ -f "$usr/share/man/man1/tarvolin.1.gz" ] || fail "tarvolin answers --help but has no man page"
else
  [ ! -e "$usr/share/man/man1/tarvolin.1.gz" ] || fail "tarvolin has a man page but does not answer --help"
fi

# The program folder holds what the build tree holds beside the programs.
for d in Skins Help; do
  if [ -d "$build/bin/$d" ]; then
    diff -r "$build/bin/$d" "$usr/share/tarvolin/$d" >/dev/null || fail "share/tarvolin/$d differs from the build tree"
  fi
done

# Any other prefix keeps the autostart entry inside it.
cmake --install "$build" --prefix "$work/opt" >/dev/null
[ -f "$work/opt/etc/xdg/autostart/tarvolin.desktop" ] || fail "autostart entry outside /usr is not under the prefix"
echo "install tree: ok"
