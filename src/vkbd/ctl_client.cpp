/*
 * Carries one control line to the virtual keyboard's socket and brings back the verdict: connect,
 * send a Ctl message, wait for a CtlReply, decode it. A failure on the way returns false with a
 * reason in message.
 */
#include "vkbd/ctl_client.h"

#include <cstring>

#include "core/device/hid/vkbd_wire.h"

namespace tarvolin::vkbd {

namespace {
// Control verbs run at once on the server; a hung server is given this long.
constexpr int kCtlTimeoutMs = 5000;
}  // namespace

bool SendCtlCommand(const std::string& socketPath, const std::string& line, std::string& message) {
  int err = 0;
  UniqueFd fd = ConnectWire(socketPath, &err);
  if (!fd.Valid()) {
    message = "cannot connect to " + socketPath + ": " + std::strerror(err);
    return false;
  }
  const Bytes text(reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
  WireMessage reply;
  // The checks run left to right: an oversized line is never sent, and a reply is awaited only
  // after a successful send.
  if (line.size() > kWireMaxPayload || !SendWire(fd.Get(), WireType::Ctl, text) ||
      ReceiveWire(fd.Get(), reply, kCtlTimeoutMs) != 1 || reply.type != WireType::CtlReply) {
    message = "the virtual keyboard at " + socketPath + " did not answer";
    return false;
  }
  const auto status = DecodeWireCtlReply(reply.payload);
  if (!status) {
    message = "bad answer from the virtual keyboard at " + socketPath;
    return false;
  }
  message = status->text;
  // False here means the server did answer; message then holds its own text.
  return status->ok;
}

}  // namespace tarvolin::vkbd
