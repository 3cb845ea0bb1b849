#!/usr/bin/env bash
# Makes the fuzz seed corpus (fuzz/corpus/<target>/) from files our programs write:
# configuration files, virtual keyboard state files and memory dumps, the command
# reports of a session (--trace), INI files and settings. Run after a build when a
# file format changes; the files are kept in the repository.
# Usage: scripts/fuzz-seeds.sh [BIN_DIR]   (default build/release/bin)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bin="$(cd "${1:-$here/build/release/bin}" && pwd)"
out="$here/fuzz/corpus"
work="$(mktemp -d "${TMPDIR:-/tmp}/tarvolin-seeds.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" LANG=C LC_ALL=C
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
ctl() { "$bin/tarvolinctl" --device emulate:kb.state --trace trace.txt "$@" >/dev/null; }
unhex() { tr -d ' \n' | xxd -r -p; }

# A keyboard with macros and assignments in every profile, and a lighting change.
"$bin/tarvolin-vkbd" init --state fresh.state >/dev/null
"$bin/tarvolin-vkbd" init --state kb.state --macro-units 8 >/dev/null
ctl info
ctl macro add Greet --actions "H:down:20,H:up:20,I:down:20,I:up:0" --cycles 2
ctl macro add "名前" --actions "Ctrl:down:0,C:down:10,C:up:10,Ctrl:up:0"
ctl key set G1 macro:1
ctl key set "Caps Lock" key:Ctrl
ctl key set --profile 1 F12 media:Mute
ctl key set --profile 2 A mouse:left
ctl key set --profile 2 B function:3
ctl key set --profile 2 C disabled
ctl light show
ctl export full.tvl
"$bin/tarvolinctl" doc new new.tvl >/dev/null

rm -rf "${out:?}"/*/
mkdir -p "$out"/{document_file,macro_area,key_map_page,read_back,report_descriptor,vkbd_firmware,vkbd_state,vkbd_wire,ini_text,settings_store,reply_frame}

cp new.tvl full.tvl "$out/document_file/"
cp fresh.state kb.state "$out/vkbd_state/"

dump() { "$bin/tarvolin-vkbd" dump --state kb.state "$@" | unhex; }
dump macro-area > macro.bin
# The area as far as its header's total (u16 at offset 2) reaches.
total=$(( $(xxd -s 2 -l 2 -p macro.bin | sed 's/\(..\)\(..\)/0x\2\1/') ))
head -c "$total" macro.bin > "$out/macro_area/two-macros"
"$bin/tarvolin-vkbd" dump --state fresh.state macro-area | unhex > fresh-macro.bin
head -c 16 fresh-macro.bin > "$out/macro_area/empty"
dump default-page > default.page
for p in 0 1 2; do dump page $p > page$p; done
cat page2 default.page > "$out/key_map_page/profile2"
cat page0 default.page > "$out/key_map_page/profile0"
cat default.page default.page > "$out/key_map_page/factory"
cat page0 page1 page2 "$out/macro_area/two-macros" > "$out/read_back/keyboard"
cat default.page default.page default.page > "$out/read_back/fresh"

# Requests as the firmware model receives them, and its replies as the command
# channel reads them (each reply behind its length byte).
grep '^OUT ' trace.txt | cut -d' ' -f2 > out.txt
grep '^IN ' trace.txt | cut -d' ' -f2 | sed 's/^/40/' > in.txt
sed -n 1,200p out.txt | unhex > "$out/vkbd_firmware/session"
sed -n 1,8p out.txt | unhex > "$out/vkbd_firmware/start"
replies() { sed -n "1,$1p" in.txt | unhex; }
replies 1 > "$out/reply_frame/info"
replies 400 > "$out/reply_frame/session"

# Socket payloads between tarvolinctl and a served keyboard, taken from the wire;
# the list reply carries the virtual keyboard's report descriptor.
"$bin/tarvolin-vkbd" serve --socket kb.sock --state kb.state >/dev/null 2>&1 &
server=$!
for _ in $(seq 50); do [[ -S kb.sock ]] && break; sleep 0.1; done
strace -f -qq -e trace=sendto,recvfrom -xx -o wire.txt -s 8192 \
  "$bin/tarvolinctl" --device vkbd:kb.sock info >/dev/null || true
strace -f -qq -e trace=sendto,recvfrom -xx -o ctl.txt -s 8192 \
  "$bin/tarvolin-vkbd" ctl --socket kb.sock plug >/dev/null || true
cat ctl.txt >> wire.txt
kill "$server"; wait "$server" 2>/dev/null || true
python3 - "$out/vkbd_wire" wire.txt "$out/report_descriptor" <<'PY'
import re, sys
out, trace, descriptors = sys.argv[1], sys.argv[2], sys.argv[3]
# One byte stream per thread and direction: a message's bytes are contiguous in each.
streams = {}
for pid, call, hexes in re.findall(r'^(\d+) +(sendto|recvfrom)\(\d+, "((?:\\x[0-9a-f]{2})*)"', open(trace).read(), re.M):
    streams[(pid, call)] = streams.get((pid, call), b'') + bytes.fromhex(hexes.replace('\\x', ''))
seen = set()
for data in streams.values():
    at = 0
    while at + 4 <= len(data):
        length = data[at + 2] | data[at + 3] << 8
        payload = data[at + 4:at + 4 + length]
        kind = data[at]
        if kind not in seen and len(payload) == length:
            seen.add(kind)
            open(f'{out}/type-{kind:02x}', 'wb').write(payload)
        if kind == 0x81 and len(payload) == length:
            # List reply: 10 bytes, n collections of 10 bytes, u16 m, m descriptor bytes.
            n = payload[9]
            at_m = 10 + 10 * n
            m = payload[at_m] | payload[at_m + 1] << 8
            descriptor = payload[at_m + 2:at_m + 2 + m]
            pad = (-len(descriptor)) % 4
            # The target's first byte: descriptor length / 4; then a consumer report.
            seed = bytes([(len(descriptor) + pad) // 4]) + descriptor + bytes(pad) + bytes([3, 0xE9, 0])
            open(f'{descriptors}/vkbd', 'wb').write(seed)
        at += 4 + length
PY

cp "$bin/Skins/Main.ini" "$bin/Skins/UpdateDlg.ini" "$out/ini_text/"
head -c 4000 "$bin/Lang0804.ini" > "$out/ini_text/Lang0804-start.ini"
find "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" -name '*.ini' -exec cp {} "$out/ini_text/" \;
for f in "$XDG_CONFIG_HOME"/tarvolin/*.ini; do
  { printf '\x08PROFILE7'; cat "$f"; } > "$out/settings_store/$(basename "$f")"
done
printf '\x05 pad [PROFILES]\nFlip=dword:00000001\nPROFILE00="  spaced  "\n' > "$out/settings_store/quoted"
ls -R "$out" | head -n 80
