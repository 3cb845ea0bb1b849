// Hostile replies of the command channel: a keyboard (or something posing as
// one) may answer with short reports, error statuses or anything at all. Every
// read command must end with one of its result codes without reading outside a
// reply, and what it reports as read must be exactly the data of the replies.
//
// Input: replies one after another, each a length byte then that many bytes (a
// length above 64 stands for a reply that never comes); the input's end is silence.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "core/device/device_frame.h"
#include "core/device/device_link.h"
#include "core/device/protocol.h"
#include "core/document/config_document.h"
#include "core/document/profile_store.h"
#include "core/keys/macro_area.h"

namespace {

using namespace tarvolin;

class ScriptedChannel : public HidChannel {
 public:
  explicit ScriptedChannel(std::span<const std::uint8_t> script) : script_(script) {}

  const HidCollectionInfo& Info() const override { return info_; }
  HidReportLengths Lengths() const override { return {kFrameSize, kFrameSize, 0}; }
  std::vector<std::uint8_t> ReportDescriptor() const override { return {}; }
  bool Write(std::span<const std::uint8_t>, int) override { return true; }
  int Read(std::span<std::uint8_t> buf, int timeoutMs) override {
    if (timeoutMs == 0 || script_.empty()) return -1;  // nothing queued before a request
    const std::size_t length = script_[0];
    script_ = script_.subspan(1);
    if (length > kFrameSize) return -1;
    const std::size_t n = std::min(length, script_.size());
    std::fill(buf.begin(), buf.end(), std::uint8_t{0});
    std::copy_n(script_.begin(), std::min(n, buf.size()), buf.begin());
    script_ = script_.subspan(n);
    return static_cast<int>(n);
  }
  void Abort() override {}

 private:
  HidCollectionInfo info_{"scripted", 0x1D45, 0x5AD7, 0xFF1C, 0x92};
  std::span<const std::uint8_t> script_;
};

class NoBackend : public HidBackend {
 public:
  bool Enumerate(std::vector<HidCollectionInfo>&) override { return true; }
  std::unique_ptr<HidChannel> Open(const std::string&, bool, bool, std::string*) override { return nullptr; }
  bool StillPresent(const std::string&) override { return true; }
};

bool IsResultCode(int rc) {
  return rc == DEV_OK || rc == DEV_NO_REPLY || rc == DEV_STATUS_FF || rc == DEV_STATUS_FE;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> script(data, size);
  // The information block: one frame. Replies that never come are tried again (four
  // attempts in all); the first that comes decides: whole and without an error
  // status, its data is the block; short, it counts as no reply.
  {
    DeviceLink link(std::make_unique<NoBackend>());
    link.SetCommandChannel(std::make_unique<ScriptedChannel>(script));
    link.SetConnected(true);
    std::array<std::uint8_t, kInfoSize> info{};
    const int rc = DevReadInfo(link, info);
    std::size_t at = 0;
    while (at < size && at < kExchangeAttempts && data[at] > kFrameSize) ++at;
    int expected = DEV_NO_REPLY;
    if (at < size && at < kExchangeAttempts && data[at] == kFrameSize && size - at - 1 >= kFrameSize) {
      expected = ReplyStatusResult(data[at + 1 + kReplyStatusOffset]);
    }
    if (rc != expected) std::abort();
    if (rc == DEV_OK && !std::equal(info.begin(), info.end(), data + at + 1 + kReplyDataOffset)) std::abort();
  }
  // A whole read-back: pages and the macro area whose header sets how much follows.
  {
    DeviceLink link(std::make_unique<NoBackend>());
    link.SetCommandChannel(std::make_unique<ScriptedChannel>(script));
    link.SetConnected(true);
    KeyboardImages images;
    const int rc = ReadKeyboardImages(link, images);
    if (!IsResultCode(rc)) std::abort();
    if (rc == DEV_OK && !images.macroArea.empty()) {
      MacroAreaHeader header;
      if (!ReadMacroAreaHeader(images.macroArea, header) || header.totalSize != images.macroArea.size()) std::abort();
      Document doc;
      (void)DocumentFromKeyboardImages(images, link.FactoryKeyMap(), 0, doc);
    }
  }
  return 0;
}
