// Tells the running tarvolin which application is active, so that the keyboard's
// hardware profile can follow it. Only the window's application ids leave the
// Shell, never its title.
"use strict";

const { Gio, GLib } = imports.gi;

const SERVICE = "org.tarvolin.Tarvolin";
const PATH = "/org/tarvolin/Tarvolin/AppFocus";
const IFACE = "org.tarvolin.AppFocus1";

let focusHandler = null;

function report() {
    const window = global.display.focus_window;
    // get_wm_class is the X11 class or the Wayland app_id.
    const appClass = window ? window.get_wm_class() || "" : "";
    const appInstance = window ? window.get_wm_class_instance() || "" : "";
    Gio.DBus.session.call(SERVICE, PATH, IFACE, "WindowActivated",
        new GLib.Variant("(ss)", [appClass, appInstance]), null,
        Gio.DBusCallFlags.NO_AUTO_START, -1, null, null);
}

function init() {
}

function enable() {
    focusHandler = global.display.connect("notify::focus-window", report);
    report();
}

function disable() {
    if (focusHandler !== null) {
        global.display.disconnect(focusHandler);
        focusHandler = null;
    }
}
