#pragma once
// How a tarvolinctl command reaches the keyboard: the backend named by --device
// (or TARVOLIN_DEVICE), the --trace file, and one connection pass that runs the
// connection handler (factory key map, information block) before the command.
#include <memory>
#include <string>
#include <string_view>

#include "cli/cli_context.h"
#include "core/common/core_events.h"
#include "core/device/device_link.h"

namespace tarvolin::cli {

// What the core tells a command-line run: message boxes go to stderr, the window
// actions have nothing to show.
class CliEvents : public CoreEvents {
 public:
  void MessageBox(std::string_view key, const std::string& text) override;
};

// A connected link for one command. A tarvolinctl run that talks to the keyboard
// is one transaction: the keyboard lock is held from the first exchange to the
// end of the command, so that no other program comes between its read-back, its
// change and its upload.
class CliLink {
 public:
  CliLink() = default;
  explicit CliLink(std::unique_ptr<DeviceLink> link)
      : link_(std::move(link)), transaction_(link_ ? std::make_unique<DeviceTransaction>(*link_) : nullptr) {}
  explicit operator bool() const { return link_ != nullptr; }
  DeviceLink& operator*() const { return *link_; }
  DeviceLink* operator->() const { return link_.get(); }

 private:
  std::unique_ptr<DeviceLink> link_;
  std::unique_ptr<DeviceTransaction> transaction_;  // ends before the link goes
};

// A device result code for messages: what it means, then its name in brackets
// ("the keyboard did not answer (...) (DEV_NO_REPLY)").
std::string DeviceResultText(int code);

// For a failure whose operation gives no result code: asks the keyboard once more
// (the test command) and returns ": " + DeviceResultText when it does not answer
// as it should, else "" (the cause lies elsewhere).
std::string KeyboardSilence(DeviceLink& link);

// A link over the backend of ctx.device with ctx.trace attached, not yet connected.
// nullptr after Fail() (exit 1) for an unknown device spec or a trace file that
// cannot be opened.
std::unique_ptr<DeviceLink> MakeDeviceLink(CliContext& ctx);

// MakeDeviceLink, a transaction, then one connection pass with `events`. Empty
// after Fail() (exit 1) when no keyboard answers (the message names the device
// spec and carries the transport's hint, for example the hidraw access fix) or
// when another program kept the keyboard for the whole wait (the message names it).
CliLink OpenKeyboard(CliContext& ctx, CoreEvents& events);
// The same with a CliEvents of its own.
CliLink OpenKeyboard(CliContext& ctx);

}  // namespace tarvolin::cli
