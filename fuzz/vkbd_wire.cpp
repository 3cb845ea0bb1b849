// Hostile payloads of the virtual keyboard's socket protocol: every decoder either
// refuses or yields a value that encodes back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "core/device/hid/vkbd_wire.h"

namespace {

template <typename Decode, typename Encode>
void RoundTrip(std::span<const std::uint8_t> payload, Decode decode, Encode encode) {
  const auto value = decode(payload);
  if (!value) return;
  const std::vector<std::uint8_t> again = encode(*value);
  if (!std::equal(again.begin(), again.end(), payload.begin(), payload.end())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarvolin;
  const std::span<const std::uint8_t> p(data, size);
  RoundTrip(p, DecodeWireList, EncodeWireList);
  RoundTrip(p, DecodeWirePresence, EncodeWirePresence);
  RoundTrip(p, DecodeWireOpen, EncodeWireOpen);
  RoundTrip(p, DecodeWireOpenReply, EncodeWireOpenReply);
  RoundTrip(p, DecodeWireCtlReply, EncodeWireCtlReply);
  RoundTrip(p, DecodeWireReportOut, EncodeWireReportOut);
  RoundTrip(p, DecodeWireWriteDone, EncodeWireWriteDone);
  return 0;
}
