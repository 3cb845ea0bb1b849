#!/usr/bin/env bash
# Photographs every skin window under a virtual X server and writes the PNGs to
# build/release/screenshots/. The main window is the running tarvolin on a
# virtual keyboard with a few keys assigned; for the windows and states the
# application does not show yet, the skin preview stands in: it builds each
# window through the toolkit with every control of its skin file. The display number comes from
# TARVOLIN_SCREENSHOT_DISPLAY (default :91).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh"
dir="$("$here/scripts/build.sh" Release | tail -n 1)"
bin="$dir/bin"
out="$dir/screenshots"
rm -rf "$out"
mkdir -p "$out"

display="${TARVOLIN_SCREENSHOT_DISPLAY:-:91}"
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 100); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY="$display" QT_QPA_PLATFORM=xcb
# Keep the test's own settings away from the user's.
export XDG_CONFIG_HOME="$out/.config" XDG_DATA_HOME="$out/.data"

# cut NAME ID WINDOW: photographs window ID as NAME.png, the corners its skin's
# mask cuts away made transparent.
# TARVOLIN_SCREENSHOT_ONLY (an extended regular expression) takes only the shots
# whose names match it.
wanted() { [ -z "${TARVOLIN_SCREENSHOT_ONLY:-}" ] || [[ "$1" =~ $TARVOLIN_SCREENSHOT_ONLY ]]; }

cut() {
  local name="$1" id="$2" window="$3" scale="${4:-1}"
  local mask
  mask="$(sed -n 's/^Mask=//p' "$bin/Skins/$window.ini" | tr -d '\r')"
  import -window root -crop "$(xdotool getwindowgeometry "$id" | awk '/Geometry/{print $2}')+0+0" +repage "$out/$name.raw.png"
  convert "$out/$name.raw.png" \( "$bin/Skins/$mask" -filter point -resize "$((scale * 100))%" -negate \) -alpha off \
    -compose CopyOpacity -composite -strip "$out/$name.png"
  rm -f "$out/$name.raw.png"
  echo "$out/$name.png"
}

# rest_mouse ID [X Y]: rests the pointer on window ID (window coordinates), past
# the tooltip delay, or away from every window; then lets the window settle.
rest_mouse() {
  if [ $# -ge 3 ]; then
    xdotool mousemove --window "$1" "$2" "$3"
    sleep 0.6   # past the 300 ms tooltip delay
  else
    xdotool mousemove 1900 1060
  fi
  sleep 0.4
}
# shoot NAME [--mouse X Y] PREVIEW-ARGS...: opens the window, optionally rests the
# mouse on it (window coordinates), and photographs it. The corners the mask cuts
# away are made transparent in the PNG.
shoot() {
  local name="$1"; shift
  wanted "$name" || return 0
  local mouse=()
  if [ "${1:-}" = "--mouse" ]; then mouse=("$2" "$3"); shift 3; fi
  "$bin/tarvolin-skin-preview" "$@" &
  local pid=$!
  local id
  id="$(xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)"
  xdotool windowmove --sync "$id" 0 0
  rest_mouse "$id" "${mouse[@]}"
  cut "$name" "$id" "${*: -1}"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# skin_rect WINDOW KEY: "x y w h" of a control in a skin file.
skin_rect() { sed -n "s/^$2=//p" "$bin/Skins/$1.ini" | tr -d '\r' | tr ',' ' '; }

# click_control ID WINDOW KEY SCALE: clicks the middle of a skin control of window ID.
click_control() {
  local x y w h
  read -r x y w h <<<"$(skin_rect "$2" "$3")"
  xdotool mousemove --window "$1" $(( (x + w / 2) * $4 )) $(( (y + h / 2) * $4 )) click 1
}

# next_window PID KNOWN...: the id of a visible window of PID not among KNOWN.
next_window() {
  local pid="$1"; shift
  local found=""
  for _ in $(seq 100); do
    found="$(xdotool search --onlyvisible --pid "$pid" | grep -vxF -f <(printf '%s\n' "$@") | head -n 1 || true)"
    [ -n "$found" ] && break
    sleep 0.1
  done
  echo "$found"
}

# shoot_app NAME [--mouse X Y] [--lang N] [--scale N] [--panel] [--effect ID]
#   [--editor KEY [--tab KEY] [--find KEY TEXT]] [--tabs N] [--apps] [--about]
#   [--update] [--langmenu] [--menu] [--reset] [--undo] [--away]: the real tarvolin on a virtual keyboard
# served at 1 kHz, with a macro on G1 and a few keys remapped; --panel opens the
# lighting panel on effect ID, --editor photographs the key editor of the
# main-window control KEY instead, on tab KEY of its skin, with TEXT typed into
# its search line KEY (what was found shown under it); --tabs presses Tab N times
# in the window photographed (the focus frame); --apps photographs the
# application profiles, opened from the profile manager, with three rules;
# --about the about box (window menu, Alt+Space); --update the firmware update
# dialog (from the menu button's menu); --langmenu the window with the menu
# button's menu open on its language submenu; --menu the file menu with its
# "Print key sheet" entry open; --reset answers Yes to the menu's factory reset
# and photographs what it says; --undo changes the report rate twice, undoes the
# second change with Ctrl+Z and photographs the menu button's menu with its undo
# and redo entries; --sheet draws the key sheet of that keyboard
# (exported, then through tarvolinctl doc sheet) as a PNG instead of a window;
# --away unplugs the keyboard before the start: the window says it is not there.
shoot_app() {
  local name="$1"; shift
  wanted "$name" || return 0
  local mouse=() lang=1033 scale=1 panel=0 effect="" editor="" tab="" find="" findText="" tabs=0 apps=0 profiles=0 about=0 update=0 langmenu=0 menu=0 reset=0 sheet=0 undo=0 away=0
  while [ $# -gt 0 ]; do
    case "$1" in
      --mouse) mouse=("$2" "$3"); shift 3 ;;
      --lang) [ "$2" = 1 ] && lang=2052; shift 2 ;;
      --scale) scale="$2"; shift 2 ;;
      --panel) panel=1; shift ;;
      --effect) effect="$2"; shift 2 ;;
      --editor) editor="$2"; shift 2 ;;
      --tab) tab="$2"; shift 2 ;;
      --find) find="$2"; findText="$3"; shift 3 ;;
      --tabs) tabs="$2"; shift 2 ;;
      --apps) apps=1; shift ;;
      --profiles) profiles=1; shift ;;
      --about) about=1; shift ;;
      --update) update=1; shift ;;
      --langmenu) langmenu=1; shift ;;
      --menu) menu=1; shift ;;
      --reset) reset=1; shift ;;
      --sheet) sheet=1; shift ;;
      --undo) undo=1; menu=1; shift ;;
      --away) away=1; shift ;;
      *) shift ;;
    esac
  done
  local run="$out/.app"
  rm -rf "$run"; mkdir -p "$run/config/tarvolin" "$run/data" "$run/runtime"; chmod 700 "$run/runtime"
  printf '[Software\\NB6402]\ndwLanguageId=dword:%08x\n' "$lang" > "$run/config/tarvolin/NB6402.ini"
  mkdir -p "$run/data/NB6402"
  printf '[KEYCOLOR]\nDengCheck=%s\n' "$panel" > "$run/data/NB6402/wskb.ini"
  "$bin/tarvolin-vkbd" init --state "$run/kb.state" >/dev/null
  "$bin/tarvolin-vkbd" serve --state "$run/kb.state" --socket "$run/runtime/vkbd.sock" --latency-us 1000 &
  local vkbd=$!
  for _ in $(seq 100); do [ -S "$run/runtime/vkbd.sock" ] && break; sleep 0.05; done
  (
    export XDG_CONFIG_HOME="$run/config" XDG_DATA_HOME="$run/data" XDG_RUNTIME_DIR="$run/runtime"
    export TARVOLIN_DEVICE="vkbd:$run/runtime/vkbd.sock"
    ctl() { "$bin/tarvolinctl" "$@" >/dev/null || echo "screenshots: tarvolinctl $* failed" >&2; }
    ctl macro add Greet --actions "H:down:20,H:up:20,E:down:20,E:up:20,L:down:20,L:up:20,L:down:20,L:up:20,O:down:20,O:up:0"
    ctl key set G1 macro:1
    ctl key set G2 media:Mute
    ctl key set "Caps Lock" key:Ctrl
    ctl key set F12 media:0
    ctl key set "Scroll Lock" function:1
    ctl key set "Right Alt" disabled
    ctl light report-rate 3
    ctl light colour c 30a0ff
    if [ -n "$effect" ]; then ctl light effect "$effect"; fi
    if [ "$effect" = 254 ]; then for k in W A S D Space Esc; do ctl light paint "$k"; done; fi
    if [ "$apps" = 1 ]; then
      ctl app-profile add firefox-esr 1
      ctl app-profile add steam 2
      ctl app-profile add org.gnome.Terminal 0
      ctl app-profile default 0
      ctl app-profile on
    fi
    if [ "$sheet" = 1 ]; then
      ctl export "$run/keys.tvl"
      ctl doc sheet "$run/keys.tvl" "$run/sheet.svg"
      rsvg-convert --zoom "$scale" --background-color white -o "$out/$name.png" "$run/sheet.svg"
      echo "$out/$name.png"
      exit 0
    fi
    if [ "$away" = 1 ]; then "$bin/tarvolin-vkbd" ctl --socket "$run/runtime/vkbd.sock" unplug >/dev/null; fi
    QT_SCALE_FACTOR="$scale" "$bin/tarvolin" &
    local pid=$!
    local id
    id="$(xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)"
    xdotool windowmove --sync "$id" 0 0
    sleep 0.4
    local shot="$id" skin=Main
    if [ -n "$editor" ]; then
      click_control "$id" Main "$editor" "$scale"
      for _ in $(seq 100); do
        shot="$(xdotool search --onlyvisible --pid "$pid" | grep -vx "$id" | head -n 1 || true)"
        [ -n "$shot" ] && break
        sleep 0.1
      done
      xdotool windowmove --sync "$shot" 0 0
      sleep 0.3
      if [ -n "$tab" ]; then click_control "$shot" Composite "$tab" "$scale"; fi
      if [ -n "$find" ]; then
        click_control "$shot" Composite "$find" "$scale"
        xdotool type --delay 60 "$findText"
        sleep 0.3
        # The pointer rests beside the list, so that no row is lit under it.
        mouse=("$((20 * scale))" "$((400 * scale))")
      fi
      skin=Composite
    fi
    if [ "$apps" = 1 ] || [ "$profiles" = 1 ]; then
      click_control "$id" Main FUNC_PROFILES "$scale"
      local manager
      manager="$(next_window "$pid" "$id")"
      xdotool windowmove --sync "$manager" 0 0
      sleep 0.3
      shot="$manager" skin=Profile
    fi
    if [ "$apps" = 1 ]; then
      click_control "$manager" Profile FUNC_APP_RULES "$scale"
      shot="$(next_window "$pid" "$id" "$manager")"
      xdotool windowmove --sync "$shot" 0 0
      sleep 0.3
      skin=AppRules
    fi
    if [ "$about" = 1 ]; then
      xdotool mousemove --window "$id" $((300 * scale)) $((20 * scale)) key alt+space
      sleep 0.4
      xdotool key Down Return
      sleep 0.4
      shot="$(next_window "$pid" "$id")"
      xdotool windowmove --sync "$shot" 0 0
      skin=About
    fi
    if [ "$undo" = 1 ]; then
      click_control "$id" Main FUNC_REPORT2 "$scale"
      sleep 0.4
      click_control "$id" Main FUNC_REPORT3 "$scale"
      sleep 0.4
      xdotool key --window "$id" ctrl+z
      sleep 0.6
    fi
    if [ "$update" = 1 ] || [ "$langmenu" = 1 ] || [ "$menu" = 1 ] || [ "$reset" = 1 ]; then
      click_control "$id" Main CONTROL_MENU "$scale"
      sleep 0.5
    fi
    # The menu's entries: undo and redo (greyed, so the arrow keys pass them while
    # nothing was edited), import, import into, export, copy to, print key sheet,
    # factory reset, start with the desktop, language, reload, update, about, exit.
    if [ "$update" = 1 ]; then
      xdotool key Down Down Down Down Down Down Down Down Down Down Return
      sleep 0.4
      shot="$(next_window "$pid" "$id")"
      xdotool windowmove --sync "$shot" 0 0
      skin=UpdateDlg
    fi
    if [ "$reset" = 1 ]; then
      xdotool key Down Down Down Down Down Down Return
      local question
      question="$(next_window "$pid" "$id")"
      sleep 0.3
      click_control "$question" Message CONTROL_YES "$scale"
      sleep 2
      shot="$(next_window "$pid" "$id")"
      xdotool windowmove --sync "$shot" 0 0
      sleep 0.3
      skin=Message
    fi
    if [ "$langmenu" = 1 ] || [ "$menu" = 1 ]; then
      if [ "$langmenu" = 1 ]; then
        xdotool key Down Down Down Down Down Down Down Down Right
      elif [ "$undo" = 1 ]; then
        :
      else
        xdotool key Down Down Down Down Down Right
      fi
      sleep 0.6
      # The menus open at the window's right edge and go beyond it.
      local w h
      read -r w h <<<"$(xdotool getwindowgeometry "$id" | awk '/Geometry/{split($2, g, "x"); print g[1], g[2]}')"
      import -window root -crop "$((w + 700 * scale))x$((h + 100 * scale))+0+0" +repage -strip "$out/$name.png"
      echo "$out/$name.png"
      xdotool key Escape Escape
    else
      rest_mouse "$shot" "${mouse[@]}"
      for _ in $(seq "$tabs"); do xdotool key Tab; done
      [ "$tabs" = 0 ] || sleep 0.3
      cut "$name" "$shot" "$skin" "$scale"
    fi
    "$bin/tarvolin" /Kill
    wait "$pid" 2>/dev/null || true
  )
  kill "$vkbd" 2>/dev/null || true
  wait "$vkbd" 2>/dev/null || true
  rm -rf "$run"
}

assigned="FUNC_PROFILE1,FUNC_REPORT4,KEY_011,KEY_01E,KEY_01F,KEY_020,KEY_03A,FUNC_G1,FUNC_G2,FUNC_G5"
shoot_app main
shoot_app main-zh --lang 1
# No keyboard at the start: the window opens all the same and says so.
shoot_app away --away
shoot_app away-zh --lang 1 --away
shoot_app away-2x --away --scale 2
shoot_app away-zh-2x --lang 1 --away --scale 2
shoot_app main-hover-key --mouse 160 246
# The lighting panel open: on the per-key effect (user colour framing the lit
# keys, all on / all off) and on a direction effect, with the Colours group.
shoot_app lighting-user --panel --effect 254
shoot_app lighting-user-zh --lang 1 --panel --effect 254
shoot_app lighting-wave --panel --effect 5 --mouse 530 412
shoot_app lighting-wave-zh-2x --lang 1 --panel --effect 5 --scale 2
shoot_app lighting-user-2x --panel --effect 254 --scale 2
# The key editor on a disabled key (Default and Disabled offered) and on the
# media tab only looked at; the Macro button's window shows only the macro tab.
shoot_app editor-disabled --editor KEY_0B8
shoot_app editor-disabled-zh --lang 1 --editor KEY_0B8
shoot_app editor-media-looked --editor KEY_01E --tab CONTROL_MEDIA
shoot_app editor-macro-zh-2x --lang 1 --editor FUNC_MACRO --scale 2
shoot_app editor-macro-2x --editor FUNC_G1 --scale 2
shoot_app editor-disabled-zh-2x --lang 1 --editor KEY_0B8 --scale 2
# Find-as-you-type: keys (F13 among them, which the keyboard cannot send) and the
# media keys found by "vol", in both languages.
shoot_app editor-find-keys --editor KEY_01E --find FUNC_KEY_FIND f1
shoot_app editor-find-keys-zh-2x --lang 1 --editor KEY_01E --find FUNC_KEY_FIND f1 --scale 2
shoot_app editor-find-media --editor KEY_01E --tab CONTROL_MEDIA --find FUNC_MEDIA_FIND vol
shoot_app editor-find-media-zh --lang 1 --editor KEY_01E --tab CONTROL_MEDIA --find FUNC_MEDIA_FIND vol
shoot_app editor-find-media-2x --editor KEY_01E --tab CONTROL_MEDIA --find FUNC_MEDIA_FIND vol --scale 2
shoot_app editor-find-media-zh-2x --lang 1 --editor KEY_01E --tab CONTROL_MEDIA --find FUNC_MEDIA_FIND vol --scale 2
# The keyboard focus: on a key of the main window, on a button of the editor.
shoot_app main-focus-key --tabs 9
shoot_app editor-focus-button --editor KEY_01E --tabs 1
shoot_app editor-focus-button-zh-2x --lang 1 --editor KEY_01E --tabs 1 --scale 2
shoot main-panel-zh --lang 1 --select "$assigned" --panel user Main
shoot main-states --select "$assigned" --down KEY_012 --hover KEY_013 --disable KEY_03B,KEY_03C,KEY_03D,KEY_03E,FUNC_PROFILE3 Main
shoot main-lighting --panel user --lit KEY_011,KEY_01E,KEY_01F,KEY_020,KEY_001,KEY_039,FUNC_G1 Main
shoot main-hover-close --mouse 1066 29 --select "$assigned" Main
shoot composite-key Composite
shoot composite-macro-zh --lang 1 --tab macro Composite
shoot composite-media --tab media --hover CONTROL_OK Composite
shoot profile Profile
shoot profile-hover --mouse 60 286 Profile
# The profile manager as the program fills it: its rows named by the profile.
shoot_app profiles --profiles
shoot_app profiles-zh --lang 1 --profiles
shoot_app profiles-2x --profiles --scale 2
shoot_app profiles-zh-2x --lang 1 --profiles --scale 2
shoot_app apps --apps
shoot_app apps-zh --lang 1 --apps
shoot_app apps-zh-2x --lang 1 --apps --scale 2
# The file menu with the key sheet's entries, what a factory reset says, and a
# printed key sheet.
shoot_app file-menu --menu
shoot_app file-menu-zh --lang 1 --menu
shoot_app file-menu-2x --menu --scale 2
shoot_app file-menu-zh-2x --lang 1 --menu --scale 2
shoot_app undo-menu --undo
shoot_app undo-menu-zh --lang 1 --undo
shoot_app undo-menu-2x --undo --scale 2
shoot_app undo-menu-zh-2x --lang 1 --undo --scale 2
shoot_app reset-said --reset
shoot_app reset-said-zh-2x --lang 1 --reset --scale 2
shoot_app key-sheet --sheet
shoot_app key-sheet-zh --lang 1 --sheet
shoot update UpdateDlg
# The about box, the update dialog with its line of text, and the window's menu
# with start with the desktop and the language.
shoot_app about --about
shoot_app about-zh --lang 1 --about
shoot_app about-2x --about --scale 2
shoot_app about-zh-2x --lang 1 --about --scale 2
shoot_app update-app --update
shoot_app update-app-zh --lang 1 --update
shoot_app update-app-2x --update --scale 2
shoot_app update-app-zh-2x --lang 1 --update --scale 2
shoot_app menu --langmenu
shoot_app menu-zh --lang 1 --langmenu
shoot_app menu-2x --langmenu --scale 2
shoot_app menu-zh-2x --lang 1 --langmenu --scale 2
shoot message Message
shoot message-zh --lang 1 --hover CONTROL_NO Message
