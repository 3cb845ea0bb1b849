#pragma once
// A fixture with a scripted keyboard, a device link over it and recorded events,
// shared by the tests of the connection handler and the device threads.
#include <gtest/gtest.h>

#include <memory>

#include "core/device/device_link.h"
#include "fake_keyboard.h"
#include "recording_events.h"

namespace tarvolin::test {

class FakeLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kbd = std::make_shared<FakeKeyboard>();
    link = std::make_unique<DeviceLink>(kbd->MakeBackend());
  }
  std::shared_ptr<FakeKeyboard> kbd;
  std::unique_ptr<DeviceLink> link;
  RecordingEvents events;
};

}  // namespace tarvolin::test
