#!/usr/bin/python3
"""Reads tarvolin's windows through AT-SPI as a screen reader does and checks that
every showing control has a name: the main window, the lighting panel (opened by
its switch), the key editor (opened from the key button "A") and a dialog, the
profile manager. Key buttons must be named as printed on the key. The windows are
opened with the controls' own accessible actions, found by their names, so a
control without its name fails the walk where it is needed. (Qt leaves pop-up
menus out of the tree; a screen reader meets them through events.)

  a11y_walk.py --pid PID --lang-file LangXXXX.ini [--shots DIR] [--dump]
"""
import argparse
import os
import re
import subprocess
import sys
import time

import pyatspi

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
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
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
