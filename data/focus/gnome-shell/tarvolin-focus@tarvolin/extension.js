// Tells the running tarvolin which application is active, so that the keyboard's
// hardware profile can follow it. Only the window's application ids leave the
// Shell, never its title.
"use strict";

const { Gio, GLib } = imports.gi;

const SERVICE = "org.tarvolin.Tarvolin";
const PATH = "/org/tarvolin/Tarvolin/AppFocus";
const IFACE = "org.tarvolin.AppFocus1";

let focusHandler = null;
let receiverWatch = 0;
let receiverRunning = false;

function report() {
    if (!receiverRunning) {
        return;
    }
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
    // tarvolin usually starts after the Shell (and may restart): it hears the
    // window in front as soon as it owns its name, not only at the next change.
    receiverWatch = Gio.bus_watch_name_on_connection(Gio.DBus.session, SERVICE,
        Gio.BusNameWatcherFlags.NONE,
        () => {
            receiverRunning = true;
            report();
        },
        () => {
            receiverRunning = false;
        });
}

function disable() {
    if (focusHandler !== null) {
        global.display.disconnect(focusHandler);
        focusHandler = null;
    }
    if (receiverWatch !== 0) {
        Gio.bus_unwatch_name(receiverWatch);
        receiverWatch = 0;
    }
    receiverRunning = false;
}
