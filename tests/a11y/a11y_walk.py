#!/usr/bin/python3
"""Reads tarvolin's windows through AT-SPI as a screen reader does and checks that
every showing control has a name: the main window, the lighting panel (opened by
its switch), the key editor (opened from the key button "A") and a dialog, the
profile manager. Key buttons must be named as printed on the key. The windows are
opened with the controls' own accessible actions, found by their names, so a
control without its name fails the walk where it is needed. (Qt leaves pop-up
menus out of the tree; a screen reader meets them through events.)

The keyboard alone reaches the controls: Tab pressed on the X server (xdotool)
walks the main window, the focus heard as a screen reader hears it (the focus
events); the walk reaches the key "A", Return there opens the key editor, and the
walk goes on to Apply (OK while Apply is disabled: Tab passes disabled controls).

  a11y_walk.py --pid PID --lang-file LangXXXX.ini [--shots DIR] [--dump]
"""
import argparse
import ctypes
import os
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

# Roles that carry nothing to read or press: containers and decoration.
CONTAINER_ROLES = {"filler", "panel", "scroll pane", "viewport", "separator", "unknown", "redundant object",
                   "scroll bar", "layered pane", "tool tip"}
# A layout key of a skin file ("FUNC_MACRO_ADD", "KEY_01E") is never a name.
LAYOUT_KEY = re.compile(r"^[A-Z][A-Z0-9]*(_[A-Za-z0-9]+)+$")
TIMEOUT_S = 30


def read_lang_file(path):
    """Sections of key=value lines; a value in double quotes keeps its blanks."""
    texts, section = {}, ""
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith(";") or not line.strip():
                continue
            if line.startswith("[") and line.endswith("]"):
                section = line[1:-1]
                continue
            key, _, value = line.partition("=")
            if len(value) >= 2 and value[0] == value[-1] == '"':
                value = value[1:-1]
            texts[(section, key)] = value
    return texts


def showing(acc):
    try:
        return acc.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:  # the object went away while it was read
        return False


def children(acc):
    try:
        count = acc.childCount
    except Exception:  # the object went away while it was read
        return
    for i in range(count):
        try:
            child = acc.getChildAtIndex(i)
        except Exception:  # a closing panel's child, gone between the count and the read
            continue
        if child is not None:
            yield child


def walk(acc, depth=0):
    """(accessible, depth) of every showing object below acc, acc included."""
    if not showing(acc):
        return
    yield acc, depth
    for child in children(acc):
        yield from walk(child, depth + 1)


def describe(acc):
    return f"{acc.getRoleName()} {acc.name!r}" + (f" ({acc.description!r})" if acc.description else "")


def wait_for(what, condition):
    deadline = time.monotonic() + TIMEOUT_S
    while time.monotonic() < deadline:
        found = condition()
        if found:
            return found
        time.sleep(0.2)
    sys.exit(f"FAIL: {what} within {TIMEOUT_S} s")


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        try:
            if app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def windows(app):
    return [w for w in children(app) if showing(w)]


def find(root, role, name):
    for acc, _ in walk(root):
        if acc.getRoleName() == role and acc.name == name:
            return acc
    return None


def press(acc):
    action = acc.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for wanted in ("Press", "Toggle", "press", "click"):
        if wanted in names:
            action.doAction(names.index(wanted))
            return
    if names:
        action.doAction(0)
        return
    sys.exit(f"FAIL: {describe(acc)} offers no action")


def check_names(title, window, dump):
    """Every showing control of the window has a name that is no layout key."""
    faults = []
    count = 0
    for acc, depth in walk(window):
        role = acc.getRoleName()
        if dump:
            print("  " * depth + describe(acc))
        if role in CONTAINER_ROLES:
            continue
        count += 1
        name = acc.name.strip()
        # An empty cell is read as blank; a cell with a box must say what it ticks.
        if role == "table cell" and not name and not acc.getState().contains(pyatspi.STATE_CHECKABLE):
            continue
        if not name:
            faults.append(f"{title}: {role} without a name")
        elif LAYOUT_KEY.match(name):
            faults.append(f"{title}: {role} named by its layout key {name!r}")
    print(f"{title}: {count} showing controls")
    return faults


class FocusEvents:
    """The objects the focus moves to, from the bus's focus events, as a screen
    reader hears them (the events come in on GLib's main context)."""

    def __init__(self):
        self.heard = []
        self.context = GLib.MainContext.default()
        pyatspi.Registry.registerEventListener(self._on_focus, "object:state-changed:focused")

    def _on_focus(self, event):
        if event.detail1:
            self.heard.append(event.source)

    def drain(self):
        while self.context.pending():
            self.context.iteration(False)

    def next(self, timeout_s=3.0):
        """The object focused next (the last one heard once the events settle), or None."""
        deadline = time.monotonic() + timeout_s
        while not self.heard and time.monotonic() < deadline:
            self.drain()
            time.sleep(0.005)
        if not self.heard:
            return None
        self.drain()  # a window's focus and its control's may come as a pair
        latest, self.heard = self.heard[-1], []
        return latest


class XKeys:
    """Key taps through the X server's XTEST extension, as xdotool sends them, from
    this process: a program started for every one of a walk's presses would cost
    more than the walk. The connection ends with the process."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            sys.exit("FAIL: cannot open the X display for XTEST")

    def tap(self, name):
        code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))
        if not code:
            sys.exit(f"FAIL: no key code for {name}")
        for down in (1, 0):
            self.xtst.XTestFakeKeyEvent(self.display, code, down, 0)
        self.x11.XFlush(self.display)


def x_window_of(pid, title):
    """The X window of the process with that title (Qt sets _NET_WM_PID)."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], capture_output=True, text=True)
    for wid in found.stdout.split():
        name = subprocess.run(["xdotool", "getwindowname", wid], capture_output=True, text=True).stdout.strip()
        if name == title:
            return wid
    return None


def enabled(acc):
    return acc.getState().contains(pyatspi.STATE_ENABLED)


def tab_until(keys, focus, wanted, bound, seen):
    """Presses Tab until the focused object passes `wanted`; the object, or None after
    `bound` presses. Every focused object's description goes into `seen`."""
    for _ in range(bound):
        keys.tap("Tab")
        acc = focus.next()
        if acc is None:
            sys.exit(f"FAIL: Tab moved the focus nowhere after {seen[-3:]}")
        seen.append(describe(acc))
        if wanted(acc):
            return acc
    return None


def check_tab_walk(args, app, main, text):
    """Tab reaches a key and Apply (or OK); Return on the key opens its editor."""
    faults = []
    started = time.monotonic()
    focus = FocusEvents()
    keys = XKeys()
    main_window = x_window_of(args.pid, text("MAIN_CAPTION"))
    if not main_window:
        return ["tab walk: no X window of the main window"]
    # No window manager here: the X focus is given to the window directly.
    subprocess.run(["xdotool", "windowfocus", "--sync", main_window], check=True)
    focus.next(timeout_s=1.0)  # whatever the activation focused
    stops = sum(1 for acc, _ in walk(main) if acc.getState().contains(pyatspi.STATE_FOCUSABLE))
    bound = stops + 5  # once round the window, whatever the focus started on
    seen = []
    key_a = text("IDS_KEYBOARD_A")
    on_a = tab_until(keys, focus, lambda acc: acc.getRoleName() == "push button" and acc.name == key_a, bound, seen)
    if on_a is None:
        return faults + [f"tab walk: {bound} presses of Tab never reached the key {key_a!r}; "
                         f"it met {len(seen)}: {seen[:8]} ..."]
    presses_to_a = len(seen)
    if not on_a.getState().contains(pyatspi.STATE_FOCUSED):
        faults.append(f"tab walk: the key {key_a!r} was heard focused but does not say so")
    keys.tap("Return")
    editor_title = text("KEY_SETTING_TISHI")
    editor = wait_for("the key editor opened by Return on the focused key",
                      lambda: next((w for w in windows(app) if w.name == editor_title), None))
    press(wait_for("the editor's Cancel", lambda: find(editor, "push button", text("MACRO_CANCLE"))))
    wait_for("the key editor closed", lambda: all(w.name != editor_title for w in windows(app)))

    # Tab passes disabled controls: with nothing to apply, Apply is left out and OK
    # is the last of the window's command buttons the walk must reach.
    apply_button = find(main, "push button", text("PROFILE_APPLY"))
    if apply_button is None:
        return faults + ["tab walk: no Apply button"]
    target = text("PROFILE_APPLY") if enabled(apply_button) else text("PROFILE_OK")
    subprocess.run(["xdotool", "windowfocus", "--sync", main_window], check=True)
    focus.next(timeout_s=1.0)
    seen_after = []
    reached = tab_until(keys, focus, lambda acc: acc.getRoleName() == "push button" and acc.name == target, bound,
                        seen_after)
    if reached is None:
        faults.append(f"tab walk: {bound} presses of Tab from the key {key_a!r} never reached {target!r}")
    elif not enabled(apply_button) and any(d == describe(apply_button) for d in seen_after):
        faults.append("tab walk: Tab stopped on the disabled Apply")
    print(f"tab walk: {presses_to_a} presses to the key {key_a!r}, {len(seen_after)} more to {target!r} "
          f"({time.monotonic() - started:.1f} s)")
    return faults


def shot(shots, name):
    if shots:
        subprocess.run(["import", "-window", "root", os.path.join(shots, name + ".png")], check=False)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--lang-file", required=True)
    parser.add_argument("--shots")
    parser.add_argument("--dump", action="store_true")
    args = parser.parse_args()
    texts = read_lang_file(args.lang_file)
    text = lambda key, section="TEXT": texts[(section, key)]
    faults = []

    app = wait_for("tarvolin on the accessibility bus", lambda: application(args.pid))
    main_title = text("MAIN_CAPTION")
    main = wait_for("the main window", lambda: next((w for w in windows(app) if w.name == main_title), None))
    # The key view is filled once the keyboard has been read.
    keys = {text("IDS_KEYBOARD_A"), text("IDS_KEYBOARD_ESC"), "G1", text("IDS_KEYBOARD_SPACE")}
    wait_for("the key buttons named as printed",
             lambda: keys <= {a.name for a, _ in walk(main) if a.getRoleName() == "push button"})
    a_key = find(main, "push button", text("IDS_KEYBOARD_A"))
    for hz in ("125 Hz", "250 Hz", "500 Hz", "1000 Hz"):
        if not find(main, "push button", hz):
            faults.append(f"main window: no report-rate button {hz!r}")
    shot(args.shots, "main")
    faults += check_names("main window", main, args.dump)
    faults += check_tab_walk(args, app, main, text)

    # The lighting panel: its switch is a check box; the sliders say their value.
    switch = wait_for("the lighting switch", lambda: find(main, "check box", text("Deng", "LIGHT")))
    press(switch)
    wait_for("the lighting panel", lambda: find(main, "slider", text("Light", "LIGHT")))
    wait_for("the switch checked", lambda: switch.getState().contains(pyatspi.STATE_CHECKED))
    brightness = find(main, "slider", text("Light", "LIGHT")).queryValue()
    if not brightness.minimumValue <= brightness.currentValue <= brightness.maximumValue < 100:
        faults.append(f"lighting panel: brightness value {brightness.currentValue} outside "
                      f"{brightness.minimumValue}..{brightness.maximumValue}")
    shot(args.shots, "lighting")
    faults += check_names("lighting panel", main, args.dump)
    press(switch)
    wait_for("the lighting panel closed", lambda: not find(main, "slider", text("Light", "LIGHT")))

    # The key editor, opened from the key A.
    press(a_key)
    editor = wait_for("the key editor", lambda: next((w for w in windows(app) if w.name == text("KEY_SETTING_TISHI")),
                                                     None))
    shot(args.shots, "key-editor")
    faults += check_names("key editor", editor, args.dump)
    # Its macro page: the macro list, the action list and their buttons.
    press(wait_for("the editor's macro tab", lambda: find(editor, "push button", text("MACRO_SETTING"))))
    wait_for("the macro page", lambda: find(editor, "push button", text("A_ADD_MACRO")))
    shot(args.shots, "key-editor-macro")
    faults += check_names("key editor, macro page", editor, args.dump)
    press(wait_for("the editor's Cancel", lambda: find(editor, "push button", text("MACRO_CANCLE"))))
    wait_for("the key editor closed", lambda: all(w.name != text("KEY_SETTING_TISHI") for w in windows(app)))

    # A dialog: the profile manager, from its picture button.
    press(find(main, "push button", text("PROFILE_DLG_TITLE")))
    profiles = wait_for("the profile manager",
                        lambda: next((w for w in windows(app) if w.name == text("PROFILE_DLG_TITLE")), None))
    shot(args.shots, "profiles")
    faults += check_names("profile manager", profiles, args.dump)

    for fault in faults:
        print("FAIL:", fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
