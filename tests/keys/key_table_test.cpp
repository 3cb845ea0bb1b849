/*
 * Checks the key table and the conversions built on it against values written out by hand. The
 * first tests compare single rows, the number of filled rows and the empty ones, so the later
 * tests can rely on the table itself. The rest follow a key code out to its list position or its
 * usage and back again, where keys that share a position or a device code come back as the earlier
 * row. The last two tests pin the ranges of device codes that steer the usage conversions. No test
 * changes the table, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "core/keys/key_table.h"

namespace tarvolin {
namespace {

// Keys such as Mute and F13 have a row in the table but no place in the offered key list. Their
// position is this marker, not an index.
constexpr std::uint16_t kOff = kListPositionNotOffered;

// One expected table row, keyed by key code. The literals are repeated here, not read from the
// table, so a slip in the table shows up as a difference.
struct RowCase {
  KeyCode code;
  // May be empty: F13 has an English name but no language key.
  const char* languageKey;
  const char* englishName;
  // Either an index from 0 to 110 or kOff. Both right Shift rows, 0x036 and 0x136, carry 103.
  std::uint16_t listPosition;
  std::uint8_t virtualKey;
  // Zero means the key has no device code, as for Sys Req and Copy. Other values need not be
  // unique: Pause and Break both have 0x48.
  std::uint8_t deviceCode;
};

// Rows copied by hand, one or more from every stretch of the table.
const RowCase kRows[] = {
    {0x001, "IDS_KEYBOARD_ESC", "Esc", 37, 0x1B, 0x29},
    {0x00B, "IDS_KEYBOARD_0", "0", 35, 0x30, 0x27},
    {0x00C, "IDS_KEYBOARD_MINUS", "-", 41, 0xBD, 0x2D},
    {0x00E, "IDS_KEYBOARD_BS", "Backspace", 38, 0x08, 0x2A},
    {0x012, "IDS_KEYBOARD_E", "E", 4, 0x45, 0x08},
    {0x01C, "IDS_KEYBOARD_ENTER", "Enter", 36, 0x0D, 0x28},
    {0x01D, "IDS_KEYBOARD_LCTRL", "Ctrl", 98, 0xA2, 0xE0},
    {0x01E, "IDS_KEYBOARD_A", "A", 0, 0x41, 0x04},
    {0x029, "IDS_KEYBOARD_AID1", "`", 48, 0xC0, 0x35},
    {0x02A, "IDS_KEYBOARD_LSHIFT", "Shift", 99, 0xA0, 0xE1},
    {0x02B, "IDS_KEYBOARD_AV", "\\", 45, 0xDC, 0x31},
    {0x02C, "IDS_KEYBOARD_Z", "Z", 25, 0x5A, 0x1D},
    {0x035, "IDS_KEYBOARD_VIR", "/", 51, 0xBF, 0x38},
    {0x036, "IDS_KEYBOARD_RSHIFT", "Right Shift", 103, 0xA1, 0xE5},
    {0x037, "IDS_KEYBOARD_S_AST", "Num *", 81, 0x6A, 0x55},
    {0x039, "IDS_KEYBOARD_SPACE", "Space", 40, 0x20, 0x2C},
    {0x03A, "IDS_KEYBOARD_CAPS", "Caps Lock", 78, 0x14, 0x39},
    {0x03B, "IDS_KEYBOARD_F1", "F1", 52, 0x70, 0x3A},
    {0x044, "IDS_KEYBOARD_F10", "F10", 61, 0x79, 0x43},
    {0x045, "IDS_KEYBOARD_PAUSE", "Pause", 65, 0x13, 0x48},
    {0x046, "IDS_KEYBOARD_SCROLL", "Scroll Lock", 77, 0x91, 0x47},
    {0x04A, "IDS_KEYBOARD_S_MINUS", "Num -", 82, 0x6D, 0x56},
    {0x04F, "IDS_KEYBOARD_S_1", "Num 1", 85, 0x61, 0x59},
    {0x052, "IDS_KEYBOARD_S_0", "Num 0", 94, 0x60, 0x62},
    {0x053, "IDS_KEYBOARD_S_DEL", "Num .", 95, 0x6E, 0x63},
    {0x054, "IDS_KEYBOARD_SYSREQ", "Sys Req", kOff, 0x2C, 0x00},
    {0x056, "IDS_KEYBOARD_K45", "K45", 96, 0xE2, 0x64},
    {0x058, "IDS_KEYBOARD_F12", "F12", 63, 0x7B, 0x45},
    {0x064, "", "F13", kOff, 0x7C, 0x00},
    {0x070, "IDS_KEYBOARD_ROMA", "ROMA (133)", kOff, 0xFF, 0x88},
    {0x07B, "IDS_KEYBOARD_N_CHG", "N-CHG (131)", kOff, 0xEB, 0x8B},
    {0x07E, "IDS_KEYBOARD_K107", "K107", kOff, 0xC2, 0x85},
    {0x110, "MEDIA_PREV_TRACK_4", "Prev Track", kOff, 0xB1, 0xD0},
    {0x119, "MEDIA_Next_TRACK_5", "Next Track", kOff, 0xB0, 0xD1},
    {0x11C, "IDS_KEYBOARD_S_ENTER", "Num Enter", 84, 0x0D, 0x58},
    {0x11D, "IDS_KEYBOARD_RCTRL", "Right Ctrl", 102, 0xA3, 0xE4},
    {0x120, "MEDIA_MUTE_8", "Mute", kOff, 0xAD, 0xCD},
    {0x122, "MEDIA_PALY_PAUSE_2", "Play/Pause", kOff, 0xB3, 0xCE},
    {0x130, "MEDIA_V_ADD_7", "V+", kOff, 0xAF, 0xC0},
    {0x135, "IDS_KEYBOARD_S_VIR", "Num /", 80, 0x6F, 0x54},
    {0x136, "IDS_KEYBOARD_RSHIFT", "Right Shift", 103, 0xA1, 0xE5},
    {0x137, "IDS_KEYBOARD_PRINT", "Print Screen", 64, 0x2C, 0x46},
    {0x138, "IDS_KEYBOARD_RALT", "Right Alt", 104, 0xA5, 0xE6},
    {0x145, "IDS_KEYBOARD_NUM", "Num Lock", 79, 0x90, 0x53},
    {0x146, "IDS_KEYBOARD_BREAK", "Break", 66, 0x03, 0x48},
    {0x148, "IDS_KEYBOARD_UP", "\xE2\x86\x91", 73, 0x26, 0x52},
    {0x14B, "IDS_KEYBOARD_LEFT", "\xE2\x86\x90", 75, 0x25, 0x50},
    {0x151, "IDS_KEYBOARD_PAGE_DOWN", "Page Down", 72, 0x22, 0x4E},
    {0x153, "IDS_KEYBOARD_DELETE", "Delete", 68, 0x2E, 0x4C},
    {0x15B, "IDS_KEYBOARD_LWIN", "Win", 101, 0x5B, 0xE3},
    {0x15C, "IDS_KEYBOARD_RWIN", "Right Win", 105, 0x5C, 0xE7},
    {0x15D, "IDS_KEYBOARD_APP", "App", 97, 0x5D, 0x65},
    {0x15E, "IDS_KEYBOARD_POWER", "Power", kOff, 0xFF, 0x81},
    {0x15F, "IDS_KEYBOARD_SLEEP", "Sleep", kOff, 0x5F, 0x82},
    {0x161, "IDS_KEYBOARD_ROLL_UP", "Roll Up", 109, 0xD1, 0xF4},
    {0x162, "IDS_KEYBOARD_ROLL_DOWN", "Roll Down", 110, 0xD2, 0xF5},
    {0x163, "IDS_KEYBOARD_WAKE", "Wake", kOff, 0xFF, 0x83},
    {0x165, "MEDIA_WWW_SEARCH_15", "WWW Search", kOff, 0xAA, 0xC6},
    {0x16D, "MEDIA_PALYER_1", "Media Player", kOff, 0xB5, 0xC2},
    {0x16E, "IDS_KEYBOARD_MOU_PANLEFT", "Pan Left", kOff, 0x88, 0x00},
    {0x170, "IDS_KEYBOARD_MOU_DBCLICK", "Double Click", kOff, 0x8A, 0x00},
    {0x171, "IDS_KEYBOARD_MOU_LEFT", "Left Button", 106, 0x01, 0xF1},
    {0x173, "IDS_KEYBOARD_MOU_MIDDLE", "Middle Button", 108, 0x04, 0xF3},
    {0x174, "IDS_KEYBOARD_FUNC_ZOOMOUT", "Zoom-", kOff, 0x8B, 0xD2},
    {0x176, "IDS_KEYBOARD_FUNC_COPY", "Copy", kOff, 0x97, 0x00},
    {0x17B, "IDS_KEYBOARD_FUNC_WORD", "Word", kOff, 0x9C, 0xD4},
    {0x17C, "IDS_KEYBOARD_FUNC_EXCEL", "Excel", kOff, 0x9D, 0xD5},
    {0x17E, "IDS_KEYBOARD_FUNC_CALENDAR", "Calendar", kOff, 0x9F, 0x00},
};

TEST(KeyTable, RowsMatchTheirReference) {
  for (const auto& r : kRows) {
    // Names the failing row by its code in hex, since the checks below would otherwise look alike
    // for every row.
    SCOPED_TRACE(testing::Message() << std::hex << r.code);
    // The row number is not the key code itself: the keys command test expects row 160 for code
    // 0x120, which is 0x20 + 128.
    const KeyInfo& info = KeyTable()[KeyRowOf(r.code)];
    EXPECT_EQ(info.languageKey, r.languageKey);
    EXPECT_EQ(info.englishName, r.englishName);
    EXPECT_EQ(info.listPosition, r.listPosition);
    EXPECT_EQ(info.virtualKey, r.virtualKey);
    EXPECT_EQ(info.deviceCode, r.deviceCode);
    // Compares addresses, not contents: KeyInfoOf must hand out the table's own element for the
    // code.
    EXPECT_EQ(&KeyInfoOf(r.code), &info);
  }
}

// Counts the entry list and the filled rows separately. Two entries that landed on the same row
// would leave at most 156 rows filled and so break the second count. Adding a key means raising
// both numbers here and the one in the keys command test.
TEST(KeyTable, HasExactlyTheListedRows) {
  EXPECT_EQ(KeyTableEntries().size(), 157u);
  std::size_t filled = 0;
  for (const auto& info : KeyTable()) filled += info.IsEmpty() ? 0 : 1;
  EXPECT_EQ(filled, 157u);
}

// Samples gaps in both halves of the code range, including the end codes 0x000 and 0x17F. A gap
// must still yield a readable row with an empty key and device code 0, so callers can look up a
// code before knowing whether it is listed.
TEST(KeyTable, UnlistedRowsAreEmpty) {
  for (KeyCode code : std::initializer_list<KeyCode>{0x000, 0x055, 0x059, 0x065, 0x076, 0x07F, 0x111, 0x155, 0x164, 0x17F}) {
    const KeyInfo& info = KeyInfoOf(code);
    EXPECT_TRUE(info.IsEmpty()) << std::hex << code;
    EXPECT_TRUE(info.languageKey.empty());
    EXPECT_EQ(info.listPosition, kListPositionEmpty);
    EXPECT_EQ(info.deviceCode, 0);
  }
}

// G keys use key map codes up to 0x208, beyond the last table code 0x17F. Such codes, and even
// 0xFFFF, must give an empty row and not index past the table.
TEST(KeyTable, GKeyCodesHaveNoRow) {
  EXPECT_TRUE(KeyInfoOf(0x200).IsEmpty());
  EXPECT_TRUE(KeyInfoOf(0x208).IsEmpty());
  EXPECT_TRUE(KeyInfoOf(0xFFFF).IsEmpty());
}

// Groups key codes by list position to show that the list has no holes and just one doubled place:
// 103, shared by the right Shift rows 0x036 and 0x136.
TEST(KeyTable, EveryListPositionHasOneKeyExcept103) {
  std::map<std::uint16_t, std::set<KeyCode>> byPosition;
  for (const auto& e : KeyTableEntries()) {
    // Leaves out keys that are not offered, whose marker lies far above the list size.
    if (e.info.listPosition < kKeyListSize) byPosition[e.info.listPosition].insert(e.code);
  }
  // Only positions below the list size were collected, so an equal count means that each of them
  // is used. It is an assertion because the per-position check says nothing about a position that
  // is absent.
  ASSERT_EQ(byPosition.size(), kKeyListSize);
  for (const auto& [position, codes] : byPosition) {
    EXPECT_EQ(codes.size(), position == 103 ? 2u : 1u) << position;
  }
}

// The reverse lookup takes the first match in table order, so 103 gives 0x036 and not 0x136. The
// first index past the end, 111, and both marker values give kNoKey, so a position from
// ListPositionOfKeyCode can be passed in without a range check.
TEST(KeyCodeOfListPosition, FirstRowWinsAndOutOfRangeIsZero) {
  EXPECT_EQ(KeyCodeOfListPosition(103), 0x036);
  EXPECT_EQ(KeyCodeOfListPosition(0), 0x01E);     // A
  EXPECT_EQ(KeyCodeOfListPosition(25), 0x02C);    // Z
  EXPECT_EQ(KeyCodeOfListPosition(26), 0x002);    // 1
  EXPECT_EQ(KeyCodeOfListPosition(52), 0x03B);    // F1
  EXPECT_EQ(KeyCodeOfListPosition(64), 0x137);    // Print Screen
  EXPECT_EQ(KeyCodeOfListPosition(110), 0x162);   // wheel down
  EXPECT_EQ(KeyCodeOfListPosition(111), kNoKey);
  EXPECT_EQ(KeyCodeOfListPosition(kListPositionNotOffered), kNoKey);
  EXPECT_EQ(KeyCodeOfListPosition(kListPositionEmpty), kNoKey);
}

// Goes from key code to position, the opposite way to the test above. Both right Shift codes give
// 103, though only 0x036 comes back from it.
TEST(ListPositionOfKeyCode, ListedUnofferedAndEmpty) {
  EXPECT_EQ(ListPositionOfKeyCode(0x01E), 0);
  EXPECT_EQ(ListPositionOfKeyCode(0x136), 103);
  EXPECT_EQ(ListPositionOfKeyCode(0x120), kListPositionNotOffered);
  // The marker has the top bit of its 16 bits set, so it can't collide with a real position.
  EXPECT_GE(ListPositionOfKeyCode(0x064), 0x8000);
  EXPECT_EQ(ListPositionOfKeyCode(0x055), kListPositionEmpty);
  // Every offered position leads back to a key with that position.
  for (std::uint16_t p = 0; p < kKeyListSize; ++p) EXPECT_EQ(ListPositionOfKeyCode(KeyCodeOfListPosition(p)), p);
}

struct UsageCase {
  KeyCode code;
  KeyUsage usage;
};

// The class of the device code picks the page: system codes give 1, mouse codes 2, keyboard and
// consumer codes 7, and no code gives 0. The value is the device code unchanged, so Power with
// 0x81 becomes page 1, value 0x81. Codes without a row, such as 0x055 and 0x200, end up as page 0,
// value 0.
TEST(UsageOfKeyCode, PagesFollowTheDeviceCode) {
  const UsageCase cases[] = {
      {0x120, {7, 0xCD}},  // consumer codes report page 7 with the device code
      {0x15E, {1, 0x81}}, {0x163, {1, 0x83}},
      {0x171, {2, 0xF1}}, {0x162, {2, 0xF5}},
      {0x054, {0, 0}},     {0x055, {0, 0}}, {0x176, {0, 0}}, {0x200, {0, 0}},
      {0x01E, {7, 0x04}}, {0x01D, {7, 0xE0}}, {0x15C, {7, 0xE7}}, {0x070, {7, 0x88}},
  };
  for (const auto& c : cases) EXPECT_EQ(UsageOfKeyCode(c.code), c.usage) << std::hex << c.code;
}

struct ReverseCase {
  KeyUsage usage;
  KeyCode code;
};

// A page 12 usage is first looked up in the consumer table, and its index plus 0xC0 is the device
// code. Usage 0x0E2 stands at index 13, giving 0xCD, and the first row with that code is 0x120. On
// page 7 the value is the device code itself; 0x104 must not be cut to 0x04, which would turn it
// into A.
TEST(KeyCodeOfUsage, DerivesDeviceCodeThenFirstRow) {
  const ReverseCase cases[] = {
      {{12, 0x0E2}, 0x120},   // Mute
      {{12, 0x0E9}, 0x130},   // Volume Increment is consumer entry 0
      {{12, 0x0B5}, 0x119},   // last entry
      {{12, 0x1234}, kNoKey},
      {{12, 0}, 0x174},       // first zero of the 32-entry search: index 18, code 0xD2
      {{7, 0x04}, 0x01E},
      {{7, 0x48}, 0x045},     // Pause before Break
      {{7, 0xE5}, 0x036},     // right Shift row 0x036 before 0x136
      {{7, 0xCD}, 0x120},     // a consumer device code given as page 7
      {{7, 0}, kNoKey},
      {{7, 0x104}, kNoKey},   // no device code beyond one byte
      {{1, 0x82}, 0x15F},
      {{1, 0x84}, kNoKey},
      {{2, 0xF1}, kNoKey},    // mouse usages are not searched
      {{9, 0x04}, kNoKey},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyCodeOfUsage(c.usage), c.code) << c.usage.page << ":" << std::hex << c.usage.value;
  }
}

// Includes the consumer keys, which also report page 7.
TEST(KeyCodeOfUsage, KeyboardUsagesRoundTrip) {
  for (const auto& e : KeyTableEntries()) {
    const KeyUsage u = UsageOfKeyCode(e.code);
    // System and mouse keys are skipped here; mouse usages could not come back, as the reverse
    // search ignores page 2.
    if (u.page != kUsagePageKeyboard) continue;
    const KeyCode back = KeyCodeOfUsage(u);
    // Shared device codes resolve to the earlier row.
    if (e.code == 0x146) EXPECT_EQ(back, 0x045);
    else if (e.code == 0x136) EXPECT_EQ(back, 0x036);
    else EXPECT_EQ(back, e.code) << std::hex << e.code;
  }
}

// The index is the device code minus 0xC0, so 18 entries cover 0xC0 to 0xD1. Codes 0xD2 to 0xD5
// still count as consumer codes but lie past the end and give 0, as do codes below 0xC0.
TEST(ConsumerUsageTable, DeviceCodeIndexesTheTable) {
  EXPECT_EQ(ConsumerUsageTable().size(), 18u);
  EXPECT_EQ(ConsumerUsageOfDeviceCode(0xC0), 0x0E9);
  EXPECT_EQ(ConsumerUsageOfDeviceCode(0xC2), 0x183);
  EXPECT_EQ(ConsumerUsageOfDeviceCode(0xCD), 0x0E2);
  EXPECT_EQ(ConsumerUsageOfDeviceCode(0xD1), 0x0B5);
  for (std::uint8_t d : std::initializer_list<std::uint8_t>{0xD2, 0xD3, 0xD4, 0xD5, 0xBF, 0x00, 0x04}) EXPECT_EQ(ConsumerUsageOfDeviceCode(d), 0) << +d;
}

// Tests both sides of each edge: system is 0x81 to 0x83, consumer 0xC0 to 0xD5, mouse 0xF1 to
// 0xF5. Zero is no code at all, and the values tested between the ranges, such as 0xE0 of left
// Ctrl, fall back to keyboard.
TEST(ClassOfDeviceCode, Boundaries) {
  EXPECT_EQ(ClassOfDeviceCode(0x00), DeviceCodeClass::kNone);
  EXPECT_EQ(ClassOfDeviceCode(0x80), DeviceCodeClass::kKeyboard);
  EXPECT_EQ(ClassOfDeviceCode(0x81), DeviceCodeClass::kSystem);
  EXPECT_EQ(ClassOfDeviceCode(0x83), DeviceCodeClass::kSystem);
  EXPECT_EQ(ClassOfDeviceCode(0x84), DeviceCodeClass::kKeyboard);
  EXPECT_EQ(ClassOfDeviceCode(0xBF), DeviceCodeClass::kKeyboard);
  EXPECT_EQ(ClassOfDeviceCode(0xC0), DeviceCodeClass::kConsumer);
  EXPECT_EQ(ClassOfDeviceCode(0xD5), DeviceCodeClass::kConsumer);
  EXPECT_EQ(ClassOfDeviceCode(0xD6), DeviceCodeClass::kKeyboard);
  EXPECT_EQ(ClassOfDeviceCode(0xE0), DeviceCodeClass::kKeyboard);
  EXPECT_EQ(ClassOfDeviceCode(0xF0), DeviceCodeClass::kKeyboard);
  EXPECT_EQ(ClassOfDeviceCode(0xF1), DeviceCodeClass::kMouse);
  EXPECT_EQ(ClassOfDeviceCode(0xF5), DeviceCodeClass::kMouse);
  EXPECT_EQ(ClassOfDeviceCode(0xF6), DeviceCodeClass::kKeyboard);
}

}  // namespace
}  // namespace tarvolin
