// Tells the running tarvolin which application is active, so that the keyboard's
// hardware profile can follow it. Only the window's application ids leave KWin,
// never its title.
"use strict";

const service = "org.tarvolin.Tarvolin";
const path = "/org/tarvolin/Tarvolin/AppFocus";
const iface = "org.tarvolin.AppFocus1";

function report(window) {
    // resourceClass is the X11 class or the Wayland app_id; resourceName the X11 instance.
    const appClass = window ? String(window.resourceClass || "") : "";
    const appInstance = window ? String(window.resourceName || "") : "";
    callDBus(service, path, iface, "WindowActivated", appClass, appInstance);
}

// Plasma 6 names it windowActivated, Plasma 5 clientActivated.
if (workspace.windowActivated) {
    workspace.windowActivated.connect(report);
    report(workspace.activeWindow);
} else {
    workspace.clientActivated.connect(report);
    report(workspace.activeClient);
}
