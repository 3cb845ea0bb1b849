#include <gtest/gtest.h>

#include <algorithm>

#include "core/keys/key_table.h"
#include "core/keys/virtual_keys.h"

namespace tarvolin {
namespace {

TEST(VirtualKeyTable, EntriesAndGaps) {
  const std::pair<std::uint8_t, KeyCode> cases[] = {
      {0x03, 0x146}, {0x08, 0x00E}, {0x10, 0x02A}, {0x11, 0x01D}, {0x12, 0x038}, {0x13, 0x045},
      {0x2C, 0x137}, {0x30, 0x00B}, {0x31, 0x002}, {0x35, 0x006}, {0x39, 0x00A}, {0x41, 0x01E},
      {0x4D, 0x032}, {0x5A, 0x02C}, {0x5D, 0x15D}, {0x5F, 0x15F}, {0x60, 0x052}, {0x6F, 0x135},
      {0x70, 0x03B}, {0x79, 0x044}, {0x7A, 0x057}, {0x7C, 0x064}, {0x8B, 0x152}, {0x8C, 0x153},
      {0x9C, 0x154}, {0x9D, 0x155}, {0xA1, 0x036}, {0xA5, 0x138}, {0xAD, 0x120}, {0xB7, 0x121},
      {0xC0, 0x029}, {0xC2, 0x07E}, {0xD1, 0x161}, {0xD2, 0x162}, {0xDE, 0x028}, {0xEB, 0x07B},
      // gaps
      {0x00, 0}, {0x01, 0}, {0x02, 0}, {0x5E, 0}, {0x6C, 0}, {0x7D, 0}, {0x88, 0}, {0x97, 0},
      {0xB8, 0}, {0xFF, 0},
  };
  for (const auto& [vk, code] : cases) EXPECT_EQ(KeyCodeOfVirtualKey(vk), code) << std::hex << +vk;
  const auto& table = VirtualKeyTable();
  EXPECT_EQ(std::count_if(table.begin(), table.end(), [](KeyCode c) { return c != 0; }), 138);
}

TEST(VirtualKeyTable, AgreesWithTheKeyTableForOrdinaryKeys) {
  // Where a key's own virtual key maps back through the table, it names that key.
  for (const auto& e : KeyTableEntries()) {
    const std::uint8_t vk = e.info.virtualKey;
    if (vk == kNoVirtualKey || (vk >= 0x88 && vk <= 0x8C) || (vk >= 0x97 && vk <= 0x9F)) continue;
    const KeyCode back = KeyCodeOfVirtualKey(vk);
    if (back == 0) continue;  // keys whose virtual key other keys share (Enter, Sys Req)
    EXPECT_EQ(KeyInfoOf(back).virtualKey, vk) << std::hex << e.code;
  }
}

struct EventCase {
  std::uint8_t vk;
  std::uint32_t scan;  // with 0x100 for the extended flag
  KeyCode expected;
};

constexpr std::uint32_t KeyData(std::uint32_t scan) { return (scan << 16) | 1u; }

TEST(KeyCodeOfKeyEvent, ScanCodeFirstThenVirtualKeyThenNormalised) {
  const EventCase cases[] = {
      {0x41, 0x01E, 0x01E},   // A
      {0x0D, 0x11C, 0x11C},   // keypad Enter keeps its extended flag
      {0xA3, 0x11D, 0x11D},   // right Ctrl
      {0x13, 0x045, 0x045},   // Pause
      {0x90, 0x145, 0x145},   // Num Lock
      {0x03, 0x146, 0x045},   // Break reported as Pause
      {0x2C, 0x054, 0x137},   // Print Screen with Alt held (Sys Req)
      {0x2C, 0x137, 0x137},
      {0xA1, 0x136, 0x036},   // right Shift with a stray extended flag
      {0xAD, 0x000, 0x120},   // no scan code: the virtual key decides (Mute)
      {0xB5, 0x100, 0x16D},   // extended flag alone is still no scan code
      {0x70, 0x000, 0x03B},
      {0x88, 0x000, 0},       // unknown virtual key without a scan code
      {0xFF, 0x05E, 0x05E},   // vk 0xFF: the scan code, as it is
      {0xFF, 0x000, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyCodeOfKeyEvent(c.vk, KeyData(c.scan)), c.expected) << std::hex << +c.vk << " " << c.scan;
  }
}

TEST(KeyCodeOfKeyEvent, IgnoresBitsOutsideScanCodeAndExtendedFlag) {
  // Repeat count, context code, previous state and transition bits play no part.
  const std::uint32_t noisy = 0xFE000000u | (0x01Eu << 16) | 0xFFFFu;
  EXPECT_EQ(KeyCodeOfKeyEvent(0x41, noisy), 0x01E);
  EXPECT_EQ(KeyCodeOfKeyEvent(0x41, 0xFE00FFFFu), 0x01E);  // scan 0: from the virtual key
}

}  // namespace
}  // namespace tarvolin
