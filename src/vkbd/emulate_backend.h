#pragma once
// The in-process virtual keyboard as a HID backend: "emulate:STATEFILE" keeps the
// keyboard's memory in STATEFILE (created factory-fresh when missing), and tests
// make keyboards in memory, plug, unplug and inject faults on them directly.
// Collection paths read "emulate:NAME#ff1c:0092" and "emulate:NAME#000c:0001".
#include <memory>
#include <string>

#include "core/device/hid/transport.h"
#include "vkbd/virtual_keyboard.h"

namespace tarvolin::vkbd {

// Registers the "emulate" scheme with the device registry; programs that offer
// --device emulate:... call it once at start.
void RegisterEmulateBackend();

// The keyboard persisted in stateFile. Within one process the same file always
// gives the same keyboard. nullptr and a message when the file is damaged or a new
// one cannot be written.
std::shared_ptr<VirtualKeyboard> OpenEmulatedKeyboard(const std::string& stateFile,
                                                      std::string* error);

// The keyboard lock of stateFile's keyboard: the file every program using it
// through emulate: locks for each exchange. "" for a path that cannot be resolved.
std::string EmulatedKeyboardLockPath(const std::string& stateFile);

// A factory-fresh keyboard that lives only in memory.
std::shared_ptr<VirtualKeyboard> MakeMemoryKeyboard(const FactoryOptions& options = {});

// A backend that finds exactly this keyboard; name goes into its collection paths.
std::unique_ptr<HidBackend> MakeEmulateBackend(std::shared_ptr<VirtualKeyboard> keyboard,
                                               std::string name = "memory");

}  // namespace tarvolin::vkbd
