// Runs the KWin script or the GNOME Shell extension under node, against stand-ins
// for the few desktop objects they use, through a fixed series of focus changes,
// and prints one line per D-Bus call or hook it makes: the test compares them.
//
//   node focus_scripts_harness.js kwin5|kwin6|gnome SCRIPT
"use strict";

const fs = require("fs");
const vm = require("vm");

const [kind, file] = process.argv.slice(2);
const source = fs.readFileSync(file, "utf8");
const say = (line) => console.log(line);
const signal = () => {
    const slots = [];
    return { connect: (slot) => slots.push(slot), emit: (...args) => slots.forEach((slot) => slot(...args)) };
};

function runKwin(plasma6) {
    // KWin 5 names them clientActivated/activeClient, KWin 6 windowActivated/activeWindow.
    const activated = signal();
    const window = (resourceClass, resourceName) => ({ resourceClass, resourceName, caption: "a title" });
    const workspace = {};
    workspace[plasma6 ? "windowActivated" : "clientActivated"] = activated;
    workspace[plasma6 ? "activeWindow" : "activeClient"] = window("konsole", "konsole");
    const callDBus = (service, path, iface, method, ...args) =>
        say(`call ${service} ${path} ${iface}.${method} ${JSON.stringify(args)}`);
    vm.runInNewContext(source, { workspace, callDBus });
    say("-- firefox");
    activated.emit(window("firefox", "Navigator"));
    say("-- none");
    activated.emit(null);
}

function runGnome() {
    const focusChanged = signal();
    const display = {
        focus_window: null,
        connect(name, slot) {
            if (name !== "notify::focus-window") throw new Error(`no signal ${name}`);
            focusChanged.connect(slot);
            return 7;
        },
        disconnect: (id) => say(`disconnect ${id}`),
    };
    const window = (appClass, instance) => ({
        get_wm_class: () => appClass,
        get_wm_class_instance: () => instance,
        get_title: () => "a title",
    });
    const focus = (w) => {
        display.focus_window = w;
        focusChanged.emit(display, null);
    };
    let appeared = null;
    let vanished = null;
    const Gio = {
        DBusCallFlags: { NONE: 0, NO_AUTO_START: 1 },
        BusNameWatcherFlags: { NONE: 0 },
        bus_watch_name_on_connection(connection, name, flags, onAppeared, onVanished) {
            say(`watch ${name}`);
            appeared = () => onAppeared(connection, name, ":1.9");
            vanished = () => onVanished(connection, name);
            return 3;
        },
        bus_unwatch_name: (id) => say(`unwatch ${id}`),
    };
    Gio.DBus = {
        session: {
            call(service, path, iface, method, params, replyType, flags) {
                const autoStart = flags & Gio.DBusCallFlags.NO_AUTO_START ? "" : " (starts the service)";
                say(`call ${service} ${path} ${iface}.${method} ${params.signature}${JSON.stringify(params.args)}${autoStart}`);
            },
        },
    };
    class Variant {
        constructor(signature, args) {
            this.signature = signature;
            this.args = args;
        }
    }
    const context = { imports: { gi: { Gio, GLib: { Variant } } }, global: { display } };
    vm.runInNewContext(`${source}\nthis.extension = { init, enable, disable };`, context);
    const { init, enable, disable } = context.extension;
    init();
    say("-- enable, firefox in front, tarvolin not running");
    focus(window("firefox", "Navigator"));
    enable();
    focus(window("firefox", "Navigator"));
    say("-- tarvolin starts");
    appeared();
    say("-- A, then none");
    focus(window("A", null));
    focus(null);
    say("-- tarvolin ends, B");
    vanished();
    focus(window("B", null));
    say("-- tarvolin starts again");
    appeared();
    say("-- disable");
    disable();
    focus(window("A", null));
}

if (kind === "kwin5" || kind === "kwin6") runKwin(kind === "kwin6");
else if (kind === "gnome") runGnome();
else throw new Error(`unknown kind ${kind}`);
