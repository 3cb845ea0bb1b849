/*
 * Checks the fixed lists behind the key editor: media keys, function texts, main key buttons and G
 * key buttons. Order matters in them, because other code refers to entries by index, so the tests
 * pin positions as well as contents. The lists are also held against the key table, so that a
 * code, its consumer usage and its place in the selection list agree wherever they are stored
 * twice.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/keys/key_lists.h"
#include "core/keys/key_table.h"

namespace tarvolin {
namespace {

TEST(MediaKeyList, EntriesInTheirOrder) {
  const MediaKey expected[] = {
      {0x16D, 0x183}, {0x122, 0x0CD}, {0x124, 0x0B7}, {0x110, 0x0B6}, {0x119, 0x0B5}, {0x12E, 0x0EA},
      {0x130, 0x0E9}, {0x120, 0x0E2}, {0x132, 0x223}, {0x167, 0x227}, {0x168, 0x226}, {0x16A, 0x224},
      {0x169, 0x225}, {0x166, 0x22A}, {0x165, 0x221}, {0x16B, 0x194}, {0x121, 0x192}, {0x16C, 0x18A},
  };
  // The sizes must agree before the loop, which reads both lists by the same index.
  ASSERT_EQ(MediaKeyList().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(MediaKeyList()[i].code, expected[i].code) << i;
    EXPECT_EQ(MediaKeyList()[i].consumerUsage, expected[i].consumerUsage) << i;
  }
}

TEST(MediaKeyList, UsageAgreesWithTheKeysDeviceCode) {
  for (const auto& m : MediaKeyList()) {
    const KeyInfo& info = KeyInfoOf(m.code);
    EXPECT_EQ(ClassOfDeviceCode(info.deviceCode), DeviceCodeClass::kConsumer) << std::hex << m.code;
    EXPECT_EQ(ConsumerUsageOfDeviceCode(info.deviceCode), m.consumerUsage) << std::hex << m.code;
    // The way back from the usage must reach the same key, which also fails if two media keys
    // share a usage.
    EXPECT_EQ(KeyCodeOfUsage({kUsagePageConsumer, m.consumerUsage}), m.code);
  }
}

TEST(MediaKeySet, HoldsExactlyTheMediaKeys) {
  for (std::size_t i = 0; i < kMediaKeyCount; ++i) EXPECT_EQ(MediaKeySet()[i], MediaKeyList()[i].code);
  std::size_t members = 0;
  // The range takes in plain, extended and G key codes, so a code wrongly let into the set raises
  // the count.
  for (unsigned code = 0; code < 0x300; ++code) {
    if (IsInMediaKeySet(static_cast<KeyCode>(code))) ++members;
  }
  EXPECT_EQ(members, kMediaKeyCount);
  EXPECT_TRUE(IsInMediaKeySet(0x120));
  EXPECT_TRUE(IsInMediaKeySet(0x16C));
  EXPECT_FALSE(IsInMediaKeySet(0x174));  // Zoom- is consumer-coded but not a media key
  EXPECT_FALSE(IsInMediaKeySet(0));
}

TEST(MediaKeyList, IndexLookups) {
  EXPECT_EQ(MediaKeyIndexOfCode(0x16D), 0);
  EXPECT_EQ(MediaKeyIndexOfCode(0x16C), 17);
  // A miss is -1 and not 0, because 0 is the index of the first media key.
  EXPECT_EQ(MediaKeyIndexOfCode(0x01E), -1);
  EXPECT_EQ(MediaKeyIndexOfUsage(0x0E2), 7);
  EXPECT_EQ(MediaKeyIndexOfUsage(0x18A), 17);
  EXPECT_EQ(MediaKeyIndexOfUsage(0x0E3), -1);
  EXPECT_EQ(MediaKeyIndexOfUsage(0), -1);
}

TEST(FunctionKeyList, LanguageKeysCountFromOne) {
  for (std::size_t i = 0; i < kFunctionKeyCount; ++i) {
    // The index counts from 0 and the text key from 1, so index 10 uses FUNC_KEY_DESC11.
    EXPECT_EQ(FunctionKeyList()[i], "FUNC_KEY_DESC" + std::to_string(i + 1));
  }
}

TEST(MainKeyButtons, OneButtonPerKeyWithUniqueIds) {
  const auto& buttons = MainKeyButtons();
  std::set<int> ids;
  std::set<KeyCode> codes;
  for (const auto& b : buttons) {
    ids.insert(b.controlId);
    codes.insert(b.code);
    const KeyInfo& info = KeyInfoOf(b.code);
    EXPECT_FALSE(info.languageKey.empty()) << std::hex << b.code;
    // A button's key must also have a place in the selection list.
    EXPECT_LT(info.listPosition, kKeyListSize) << std::hex << b.code;
  }
  // Sets drop repeats, so the full count is reached only if no control id and no key code occurs
  // twice.
  EXPECT_EQ(ids.size(), kMainKeyButtonCount);
  EXPECT_EQ(codes.size(), kMainKeyButtonCount);
  // First, middle and last of the order.
  EXPECT_EQ(buttons[0].controlId, 1058);
  EXPECT_EQ(buttons[0].code, 0x01E);
  EXPECT_EQ(buttons[36].controlId, 1070);
  EXPECT_EQ(buttons[36].code, 0x01C);
  EXPECT_EQ(buttons[64].controlId, 1091);
  EXPECT_EQ(buttons[64].code, 0x137);
  EXPECT_EQ(buttons[84].controlId, 1086);
  EXPECT_EQ(buttons[84].code, 0x138);
  EXPECT_EQ(buttons[103].controlId, 1111);
  EXPECT_EQ(buttons[103].code, 0x04E);
  EXPECT_EQ(buttons[104].controlId, 1199);
  EXPECT_EQ(buttons[104].code, 0x056);
}

TEST(MainKeyButtons, CoverEveryListedKeyboardKey) {
  // Every key of the selection list that a keyboard has (not mouse, wheel, Break
  // or the shared right-Shift row) has a button.
  std::set<KeyCode> codes;
  for (const auto& b : MainKeyButtons()) codes.insert(b.code);
  for (const auto& e : KeyTableEntries()) {
    if (e.info.listPosition >= kKeyListSize || e.info.listPosition >= 106) continue;
    // 0x146 is Break, and 0x136 is the right Shift row that shares its list position with 0x036.
    if (e.code == 0x146 || e.code == 0x136) continue;
    EXPECT_TRUE(codes.count(e.code)) << std::hex << e.code;
  }
}

TEST(GKeyButtons, IdsIndicesAndIdentifiers) {
  // The ids jump from 1004 to 1140, so an id cannot be worked out from the G key's number and has
  // to be looked up.
  const std::array<int, 9> ids = {1000, 1001, 1002, 1003, 1004, 1140, 1141, 1142, 1143};
  EXPECT_EQ(GKeyButtons(), ids);
  EXPECT_EQ(GKeyIndex(0), 0x100);
  EXPECT_EQ(GKeyIndex(8), 0x108);
  EXPECT_EQ(GKeyIndex(17), 0x111);
  EXPECT_EQ(GKeyIdentifier(0), 0x0301);
  EXPECT_EQ(GKeyIdentifier(8), 0x0309);
  // The identifiers run in groups of nine. Entries 0 to 8 count up from 0x0301, then entry 9
  // starts again at 0x1301, which puts entry 17 at 0x1309.
  EXPECT_EQ(GKeyIdentifier(9), 0x1301);
  EXPECT_EQ(GKeyIdentifier(17), 0x1309);
  // The key map's G key code folds onto the G entry.
  for (std::size_t n = 0; n < kGKeyEntryCount; ++n) EXPECT_EQ(KeyRowOf(static_cast<KeyCode>(kGKeyCodeBase + n)), GKeyIndex(n));
}

}  // namespace
}  // namespace tarvolin
