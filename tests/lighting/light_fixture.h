#pragma once
// A virtual keyboard in memory behind a connected DeviceLink, with every frame it
// receives recorded, for the end-to-end tests of the lighting operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/common/core_events.h"
#include "core/device/connection.h"
#include "core/lighting/light_ops.h"
#include "vkbd/emulate_backend.h"

namespace tarvolin {

using vkbd::FirmwareMemory;

// Control ids of keys the lighting tests light.
inline constexpr int kEsc = 1022;
inline constexpr int kKeyQ = 1044;  // LED 10
inline constexpr int kKeyA = 1058;  // LED 11

struct Frame {
  int command;
  int length;
  int offset;  // the 16-bit offset field (bank x 256 + offset for banks)
  std::vector<std::uint8_t> data;
  bool operator==(const Frame&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Frame& f) {
  os << "{cmd " << f.command << " len " << f.length << " off " << f.offset << " data";
  for (auto b : f.data) os << ' ' << static_cast<int>(b);
  return os << '}';
}

// A write frame as the test expects it (commands 6 and 17).
inline Frame Params(int offset, std::vector<std::uint8_t> data) {
  return {kCmdWriteParams, static_cast<int>(data.size()), offset, std::move(data)};
}
inline Frame Bank(int bank, int offset, std::vector<std::uint8_t> data) {
  return {kCmdWriteBank, static_cast<int>(data.size()), bank * 256 + offset, std::move(data)};
}
// DevBegin, the writes, DevEnd.
inline std::vector<Frame> Framed(std::vector<Frame> writes) {
  std::vector<Frame> out{{kCmdBegin, 0, 0, {}}};
  out.insert(out.end(), writes.begin(), writes.end());
  out.push_back({kCmdEnd, 0, 0, {}});
  return out;
}

class LightKeyboardTest : public ::testing::Test {
 protected:
  // A keyboard offering `effects`, every record the default one, every bank zero.
  void Start(std::vector<std::uint8_t> effects, int profile) {
    vkbd::FactoryOptions options;
    options.effects = std::move(effects);
    keyboard_ = vkbd::MakeMemoryKeyboard(options);
    keyboard_->Edit([](FirmwareMemory& m) {
      for (int p = 0; p < kHardwareProfiles; ++p) {
        std::fill_n(m.params.begin() + RecordOffset(p), kLightRecordSize, 0);
        std::copy(DefaultLightRecord().begin(), DefaultLightRecord().end(), m.params.begin() + RecordOffset(p));
      }
      for (auto& bank : m.banks) bank.fill(0);
    });
    keyboard_->SetFrameObserver([this](Bytes f) {
      std::lock_guard lock(mutex_);
      const int length = f[4];
      frames_.push_back({f[3], length, f[5] | (f[6] << 8),
                         std::vector<std::uint8_t>(f.begin() + 8, f.begin() + 8 + std::min(length, 56))});
    });
    link_ = std::make_unique<DeviceLink>(vkbd::MakeEmulateBackend(keyboard_));
    std::string error;
    ASSERT_TRUE(ConnectOnce(*link_, events_, &error)) << error;
    s_.SelectedProfile = profile;
    ASSERT_EQ(LightReadAll(s_, *link_), DEV_OK);
    Frames();
  }
  std::vector<Frame> Frames() {
    std::lock_guard lock(mutex_);
    return std::exchange(frames_, {});
  }
  FirmwareMemory Memory() { return keyboard_->Model().Snapshot(); }
  std::uint8_t Param(std::size_t offset) { return Memory().params[offset]; }
  bool HasBankTraffic(const std::vector<Frame>& frames) {
    return std::any_of(frames.begin(), frames.end(),
                       [](const Frame& f) { return f.command == kCmdReadBank || f.command == kCmdWriteBank; });
  }

  std::shared_ptr<vkbd::VirtualKeyboard> keyboard_;
  std::unique_ptr<DeviceLink> link_;
  CoreEvents events_;
  LightState s_;
  std::mutex mutex_;
  std::vector<Frame> frames_;
};

}  // namespace tarvolin
