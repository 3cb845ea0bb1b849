#pragma once
// The virtual keyboard as a real HID device: through /dev/uhid the kernel creates
// a HID device with the keyboard's descriptor, and a /dev/hidrawN node appears on
// which the application talks to the firmware model exactly as to the keyboard.
//
// Control lines on the control fd (stdin for the program), each answered with
// "ok" or "error: ..." on stdout:
//   consumer USAGE   press and release of a consumer usage (hex, e.g. 0401)
//   unplug           the device goes away (UHID_DESTROY)
//   plug             it comes back (UHID_CREATE2), the firmware powered up again
//   quit             unplug and end
#include <linux/uhid.h>

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "core/common/le_bytes.h"
#include "vkbd/firmware_model.h"

namespace tarvolin::vkbd {

inline constexpr char kUhidDeviceName[] = "Tarvolin Virtual Keyboard";

// The events this side writes.
uhid_event MakeCreateEvent();
uhid_event MakeInputEvent(Bytes report);
uhid_event MakeDestroyEvent();

// Answers the kernel's events: output reports go to the model and its reply comes
// back as an input report; get/set report requests are refused (the keyboard
// speaks through output and input reports only); the rest needs no answer.
class UhidResponder {
 public:
  // onChange runs after a frame that changed the model's memory.
  UhidResponder(FirmwareModel& model, std::function<void()> onChange);
  std::vector<uhid_event> Answer(const uhid_event& event);

 private:
  FirmwareModel& model_;
  std::function<void()> onChange_;
};

struct UhidOptions {
  std::string statePath;               // created factory-fresh when missing
  std::string devicePath = "/dev/uhid";
  int controlFd = 0;
};

// Runs the device until "quit" or a fatal error; returns the exit status (0 after
// quit, 1 on failure with a message on err). Control replies go to out.
int RunUhidFrontend(const UhidOptions& options, std::ostream& out, std::ostream& err);

// One control line: the usage of "consumer USAGE", nullopt for anything else.
std::optional<std::uint16_t> ParseConsumerCommand(const std::string& line);

}  // namespace tarvolin::vkbd
