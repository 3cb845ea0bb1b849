/*
 * Checks the way from Linux evdev codes to the program's key codes. One test walks the evdev table
 * and follows each entry to its key row and back; another goes the opposite way and asks whether
 * the keys and media keys offered elsewhere have an evdev entry. A third feeds the same physical
 * key through the Windows message lookup and expects an equal code. The last two cover codes
 * without a key and native scan codes, which are shifted by eight.
 */
#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include <set>

#include "core/keys/evdev_map.h"
#include "core/keys/key_lists.h"
#include "core/keys/key_table.h"
#include "core/keys/virtual_keys.h"

namespace tarvolin {
namespace {

// F14 to F23 are the ten codes 0x065 to 0x06E, while F24 stands apart at 0x076.
bool IsFunctionKey14To24(KeyCode code) { return (code >= 0x065 && code <= 0x06E) || code == 0x076; }

TEST(EvdevMap, EveryEntryLandsOnAKeyTableRow) {
  std::set<std::uint16_t> evdevCodes;
  for (const auto& k : EvdevKeyTable()) {
    SCOPED_TRACE(testing::Message() << "evdev " << k.evdevCode);
    // insert reports false for a code already in the set, so an evdev code listed twice fails
    // here.
    EXPECT_TRUE(evdevCodes.insert(k.evdevCode).second);
    const auto row = KeyRowOf(k.code);
    // Stops before the cast below, which keeps only the low byte: a row of 0x100 would pass for
    // row 0.
    ASSERT_LT(row, kKeyRowCount);
    EXPECT_EQ(KeyCodeOfRow(static_cast<std::uint8_t>(row)), k.code);
    // F14..F24 exist in set 1 but the table leaves their rows empty; every other
    // key is a named row.
    if (!IsFunctionKey14To24(k.code)) {
      EXPECT_FALSE(KeyInfoOf(k.code).IsEmpty()) << std::hex << k.code;
    }
    EXPECT_EQ(KeyCodeOfEvdevCode(k.evdevCode), k.code);
  }
}

TEST(EvdevMap, EveryMainWindowKeyAndMediaKeyCanBeCaptured) {
  std::set<KeyCode> reachable;
  for (const auto& k : EvdevKeyTable()) reachable.insert(k.code);
  for (const auto& b : MainKeyButtons()) EXPECT_TRUE(reachable.count(b.code)) << std::hex << b.code;
  for (const auto& m : MediaKeyList()) EXPECT_TRUE(reachable.count(m.code)) << std::hex << m.code;
}

struct SameKeyCase {
  const char* what;
  std::uint32_t evdev;
  std::uint8_t vk;     // the Windows message of the same key
  std::uint32_t scan;  // its scan code, 0x100 for the extended flag
};

// A Linux event and the Windows message for the same physical key give one key code.
TEST(EvdevMap, MatchesTheWindowsKeyMessage) {
  const SameKeyCase cases[] = {
      {"A", KEY_A, 0x41, 0x01E},
      {"Esc", KEY_ESC, 0x1B, 0x001},
      {"right Shift", KEY_RIGHTSHIFT, 0xA1, 0x036},
      {"Pause", KEY_PAUSE, 0x13, 0x045},
      {"Print Screen", KEY_SYSRQ, 0x2C, 0x137},
      {"Alt+Print Screen", KEY_SYSRQ, 0x2C, 0x054},
      {"left Win", KEY_LEFTMETA, 0x5B, 0x15B},
      {"right Win", KEY_RIGHTMETA, 0x5C, 0x15C},
      {"App", KEY_COMPOSE, 0x5D, 0x15D},
      {"Num Lock", KEY_NUMLOCK, 0x90, 0x145},
      {"keypad Enter", KEY_KPENTER, 0x0D, 0x11C},
      {"keypad /", KEY_KPSLASH, 0x6F, 0x135},
      {"keypad *", KEY_KPASTERISK, 0x6A, 0x037},
      {"keypad 7", KEY_KP7, 0x67, 0x047},
      {"keypad 0", KEY_KP0, 0x60, 0x052},
      {"keypad .", KEY_KPDOT, 0x6E, 0x053},
      {"right Ctrl", KEY_RIGHTCTRL, 0xA3, 0x11D},
      {"right Alt", KEY_RIGHTALT, 0xA5, 0x138},
      {"Up", KEY_UP, 0x26, 0x148},
      {"Insert", KEY_INSERT, 0x2D, 0x152},
      {"F11", KEY_F11, 0x7A, 0x057},
      {"F13", KEY_F13, 0x7C, 0x064},
      {"F24", KEY_F24, 0x87, 0x076},
      {"K45", KEY_102ND, 0xE2, 0x056},
      {"Mute", KEY_MUTE, 0xAD, 0x120},
      {"Volume Down", KEY_VOLUMEDOWN, 0xAE, 0x12E},
      {"Play/Pause", KEY_PLAYPAUSE, 0xB3, 0x122},
      {"Previous", KEY_PREVIOUSSONG, 0xB1, 0x110},
      {"Media Player", KEY_CONFIG, 0xB5, 0x000},
      {"My PC", KEY_FILE, 0xB6, 0x000},
      {"WWW Search", KEY_SEARCH, 0xAA, 0x165},
      {"WWW Favorite", KEY_BOOKMARKS, 0xAB, 0x166},
      {"Calc", KEY_CALC, 0xB7, 0x121},
      {"Mail", KEY_MAIL, 0xB4, 0x16C},
      {"Sleep", KEY_SLEEP, 0x5F, 0x15F},
  };
  for (const auto& c : cases) {
    // A Windows key message carries the scan code in bits 16 to 23 of lParam and the extended flag
    // in bit 24. Shifting by 16 puts both in place: 0x11C becomes 0x011C0000, scan 0x1C with the
    // flag set.
    const KeyCode windows = KeyCodeOfKeyEvent(c.vk, c.scan << 16);
    // Without this check, two lookups that both find nothing would count as a match.
    EXPECT_NE(windows, kNoKey) << c.what;
    EXPECT_EQ(KeyCodeOfEvdevCode(c.evdev), windows) << c.what;
  }
}

TEST(EvdevMap, UnknownCodesGiveNoKey) {
  // Some of these are gaps between known codes, others lie far above them. The lookup must answer
  // kNoKey for both.
  for (std::uint32_t code : {0u, 84u, 101u, 112u, 117u, 195u, 248u, 0x160u, 0xFFFFu, 0xFFFFFFFFu}) {
    EXPECT_EQ(KeyCodeOfEvdevCode(code), kNoKey) << code;
  }
}

TEST(EvdevMap, NativeScanCodeIsEvdevPlusEight) {
  EXPECT_EQ(KeyCodeOfNativeScanCode(KEY_ESC + 8), 0x001);
  EXPECT_EQ(KeyCodeOfNativeScanCode(KEY_KPENTER + 8), 0x11C);
  EXPECT_EQ(KeyCodeOfNativeScanCode(KEY_ESC), kNoKey);  // evdev 1 - 8 is no key, not a wrap
  // Values below the offset have no evdev code. An unsigned subtraction would turn 1 - 8 into a
  // huge number, so they must be refused before it.
  for (std::uint32_t low = 0; low < kXkbKeycodeOffset; ++low) EXPECT_EQ(KeyCodeOfNativeScanCode(low), kNoKey);
}

}  // namespace
}  // namespace tarvolin
