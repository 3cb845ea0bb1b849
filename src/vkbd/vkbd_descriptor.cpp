#include "vkbd/vkbd_descriptor.h"

#include <array>

namespace tarvolin::vkbd {

namespace {

constexpr VkbdCollection kCollections[] = {
    {0xFF1C, 0x0092, 4, {64, 64, 0}},
    {0x000C, 0x0001, kConsumerReportId, {3, 0, 0}},
};

constexpr std::uint8_t kDescriptor[] = {
    // Configuration collection: 63 data bytes each way behind report id 4.
    0x06, 0x1C, 0xFF,  // Usage Page (0xFF1C)
    0x09, 0x92,        // Usage (0x92)
    0xA1, 0x01,        // Collection (Application)
    0x85, 0x04,        //   Report ID (4)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x00,  //   Logical Maximum (255)
    0x75, 0x08,        //   Report Size (8)
    0x95, 0x3F,        //   Report Count (63)
    0x09, 0x01,        //   Usage (1)
    0x81, 0x02,        //   Input (Data, Variable, Absolute)
    0x09, 0x02,        //   Usage (2)
    0x91, 0x02,        //   Output (Data, Variable, Absolute)
    0xC0,              // End Collection
    // Consumer control: one 16-bit usage in an array behind report id 3.
    0x05, 0x0C,        // Usage Page (Consumer)
    0x09, 0x01,        // Usage (Consumer Control)
    0xA1, 0x01,        // Collection (Application)
    0x85, 0x03,        //   Report ID (3)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x1F,  //   Logical Maximum (0x1FFF)
    0x19, 0x00,        //   Usage Minimum (0)
    0x2A, 0xFF, 0x1F,  //   Usage Maximum (0x1FFF)
    0x75, 0x10,        //   Report Size (16)
    0x95, 0x01,        //   Report Count (1)
    0x81, 0x00,        //   Input (Data, Array, Absolute)
    0xC0,              // End Collection
};

}  // namespace

std::span<const VkbdCollection> VkbdCollections() { return kCollections; }

Bytes VkbdReportDescriptor() { return kDescriptor; }

std::array<std::uint8_t, 3> ConsumerReport(std::uint16_t usage) {
  return {kConsumerReportId, static_cast<std::uint8_t>(usage & 0xFF),
          static_cast<std::uint8_t>(usage >> 8)};
}

}  // namespace tarvolin::vkbd
