/*
 * Holds the constant key data and answers lookups in both directions between key codes, device
 * codes, HID usages and key-selection positions. The sorted list of keys is checked and spread
 * into a table indexed by key row while compiling, so the lookups read finished data and need no
 * setup call. Going from a key code is a direct index through KeyInfoOf; going back to a key code
 * scans the rows and takes the first match, which decides the result where two keys share a value.
 * Codes beyond the table read as an empty row.
 */
#include "core/keys/key_table.h"

#include <algorithm>

namespace tarvolin {

namespace {

// Every key that has a row, by key code. Rows not listed are empty.
constexpr KeyTableEntry kEntries[] = {
    {0x001, {"IDS_KEYBOARD_ESC", "Esc", 37, 0x1B, 0x29}},
    {0x002, {"IDS_KEYBOARD_1", "1", 26, 0x31, 0x1E}},
    {0x003, {"IDS_KEYBOARD_2", "2", 27, 0x32, 0x1F}},
    {0x004, {"IDS_KEYBOARD_3", "3", 28, 0x33, 0x20}},
    {0x005, {"IDS_KEYBOARD_4", "4", 29, 0x34, 0x21}},
    {0x006, {"IDS_KEYBOARD_5", "5", 30, 0x35, 0x22}},
    {0x007, {"IDS_KEYBOARD_6", "6", 31, 0x36, 0x23}},
    {0x008, {"IDS_KEYBOARD_7", "7", 32, 0x37, 0x24}},
    {0x009, {"IDS_KEYBOARD_8", "8", 33, 0x38, 0x25}},
    {0x00A, {"IDS_KEYBOARD_9", "9", 34, 0x39, 0x26}},
    {0x00B, {"IDS_KEYBOARD_0", "0", 35, 0x30, 0x27}},
    {0x00C, {"IDS_KEYBOARD_MINUS", "-", 41, 0xBD, 0x2D}},
    {0x00D, {"IDS_KEYBOARD_EQU", "=", 42, 0xBB, 0x2E}},
    {0x00E, {"IDS_KEYBOARD_BS", "Backspace", 38, 0x08, 0x2A}},
    {0x00F, {"IDS_KEYBOARD_TAB", "Tab", 39, 0x09, 0x2B}},
    {0x010, {"IDS_KEYBOARD_Q", "Q", 16, 0x51, 0x14}},
    {0x011, {"IDS_KEYBOARD_W", "W", 22, 0x57, 0x1A}},
    {0x012, {"IDS_KEYBOARD_E", "E", 4, 0x45, 0x08}},
    {0x013, {"IDS_KEYBOARD_R", "R", 17, 0x52, 0x15}},
    {0x014, {"IDS_KEYBOARD_T", "T", 19, 0x54, 0x17}},
    {0x015, {"IDS_KEYBOARD_Y", "Y", 24, 0x59, 0x1C}},
    {0x016, {"IDS_KEYBOARD_U", "U", 20, 0x55, 0x18}},
    {0x017, {"IDS_KEYBOARD_I", "I", 8, 0x49, 0x0C}},
    {0x018, {"IDS_KEYBOARD_O", "O", 14, 0x4F, 0x12}},
    {0x019, {"IDS_KEYBOARD_P", "P", 15, 0x50, 0x13}},
    {0x01A, {"IDS_KEYBOARD_SB1", "[", 43, 0xDB, 0x2F}},
    {0x01B, {"IDS_KEYBOARD_SB2", "]", 44, 0xDD, 0x30}},
    {0x01C, {"IDS_KEYBOARD_ENTER", "Enter", 36, 0x0D, 0x28}},
    {0x01D, {"IDS_KEYBOARD_LCTRL", "Ctrl", 98, 0xA2, 0xE0}},
    {0x01E, {"IDS_KEYBOARD_A", "A", 0, 0x41, 0x04}},
    {0x01F, {"IDS_KEYBOARD_S", "S", 18, 0x53, 0x16}},
    {0x020, {"IDS_KEYBOARD_D", "D", 3, 0x44, 0x07}},
    {0x021, {"IDS_KEYBOARD_F", "F", 5, 0x46, 0x09}},
    {0x022, {"IDS_KEYBOARD_G", "G", 6, 0x47, 0x0A}},
    {0x023, {"IDS_KEYBOARD_H", "H", 7, 0x48, 0x0B}},
    {0x024, {"IDS_KEYBOARD_J", "J", 9, 0x4A, 0x0D}},
    {0x025, {"IDS_KEYBOARD_K", "K", 10, 0x4B, 0x0E}},
    {0x026, {"IDS_KEYBOARD_L", "L", 11, 0x4C, 0x0F}},
    {0x027, {"IDS_KEYBOARD_SEM", ";", 46, 0xBA, 0x33}},
    {0x028, {"IDS_KEYBOARD_QUOT", "'", 47, 0xDE, 0x34}},
    {0x029, {"IDS_KEYBOARD_AID1", "`", 48, 0xC0, 0x35}},
    {0x02A, {"IDS_KEYBOARD_LSHIFT", "Shift", 99, 0xA0, 0xE1}},
    {0x02B, {"IDS_KEYBOARD_AV", "\\", 45, 0xDC, 0x31}},
    {0x02C, {"IDS_KEYBOARD_Z", "Z", 25, 0x5A, 0x1D}},
    {0x02D, {"IDS_KEYBOARD_X", "X", 23, 0x58, 0x1B}},
    {0x02E, {"IDS_KEYBOARD_C", "C", 2, 0x43, 0x06}},
    {0x02F, {"IDS_KEYBOARD_V", "V", 21, 0x56, 0x19}},
    {0x030, {"IDS_KEYBOARD_B", "B", 1, 0x42, 0x05}},
    {0x031, {"IDS_KEYBOARD_N", "N", 13, 0x4E, 0x11}},
    {0x032, {"IDS_KEYBOARD_M", "M", 12, 0x4D, 0x10}},
    {0x033, {"IDS_KEYBOARD_COMMA", ",", 49, 0xBC, 0x36}},
    {0x034, {"IDS_KEYBOARD_PER", ".", 50, 0xBE, 0x37}},
    {0x035, {"IDS_KEYBOARD_VIR", "/", 51, 0xBF, 0x38}},
    {0x036, {"IDS_KEYBOARD_RSHIFT", "Right Shift", 103, 0xA1, 0xE5}},
    {0x037, {"IDS_KEYBOARD_S_AST", "Num *", 81, 0x6A, 0x55}},
    {0x038, {"IDS_KEYBOARD_LALT", "Alt", 100, 0xA4, 0xE2}},
    {0x039, {"IDS_KEYBOARD_SPACE", "Space", 40, 0x20, 0x2C}},
    {0x03A, {"IDS_KEYBOARD_CAPS", "Caps Lock", 78, 0x14, 0x39}},
    {0x03B, {"IDS_KEYBOARD_F1", "F1", 52, 0x70, 0x3A}},
    {0x03C, {"IDS_KEYBOARD_F2", "F2", 53, 0x71, 0x3B}},
    {0x03D, {"IDS_KEYBOARD_F3", "F3", 54, 0x72, 0x3C}},
    {0x03E, {"IDS_KEYBOARD_F4", "F4", 55, 0x73, 0x3D}},
    {0x03F, {"IDS_KEYBOARD_F5", "F5", 56, 0x74, 0x3E}},
    {0x040, {"IDS_KEYBOARD_F6", "F6", 57, 0x75, 0x3F}},
    {0x041, {"IDS_KEYBOARD_F7", "F7", 58, 0x76, 0x40}},
    {0x042, {"IDS_KEYBOARD_F8", "F8", 59, 0x77, 0x41}},
    {0x043, {"IDS_KEYBOARD_F9", "F9", 60, 0x78, 0x42}},
    {0x044, {"IDS_KEYBOARD_F10", "F10", 61, 0x79, 0x43}},
    {0x045, {"IDS_KEYBOARD_PAUSE", "Pause", 65, 0x13, 0x48}},
    {0x046, {"IDS_KEYBOARD_SCROLL", "Scroll Lock", 77, 0x91, 0x47}},
    {0x047, {"IDS_KEYBOARD_S_7", "Num 7", 91, 0x67, 0x5F}},
    {0x048, {"IDS_KEYBOARD_S_8", "Num 8", 92, 0x68, 0x60}},
    {0x049, {"IDS_KEYBOARD_S_9", "Num 9", 93, 0x69, 0x61}},
    {0x04A, {"IDS_KEYBOARD_S_MINUS", "Num -", 82, 0x6D, 0x56}},
    {0x04B, {"IDS_KEYBOARD_S_4", "Num 4", 88, 0x64, 0x5C}},
    {0x04C, {"IDS_KEYBOARD_S_5", "Num 5", 89, 0x65, 0x5D}},
    {0x04D, {"IDS_KEYBOARD_S_6", "Num 6", 90, 0x66, 0x5E}},
    {0x04E, {"IDS_KEYBOARD_S_PLUS", "Num +", 83, 0x6B, 0x57}},
    {0x04F, {"IDS_KEYBOARD_S_1", "Num 1", 85, 0x61, 0x59}},
    {0x050, {"IDS_KEYBOARD_S_2", "Num 2", 86, 0x62, 0x5A}},
    {0x051, {"IDS_KEYBOARD_S_3", "Num 3", 87, 0x63, 0x5B}},
    {0x052, {"IDS_KEYBOARD_S_0", "Num 0", 94, 0x60, 0x62}},
    {0x053, {"IDS_KEYBOARD_S_DEL", "Num .", 95, 0x6E, 0x63}},
    {0x054, {"IDS_KEYBOARD_SYSREQ", "Sys Req", kListPositionNotOffered, 0x2C, 0x00}},
    {0x056, {"IDS_KEYBOARD_K45", "K45", 96, 0xE2, 0x64}},
    {0x057, {"IDS_KEYBOARD_F11", "F11", 62, 0x7A, 0x44}},
    {0x058, {"IDS_KEYBOARD_F12", "F12", 63, 0x7B, 0x45}},
    {0x064, {"", "F13", kListPositionNotOffered, 0x7C, 0x00}},
    {0x070, {"IDS_KEYBOARD_ROMA", "ROMA (133)", kListPositionNotOffered, 0xFF, 0x88}},
    {0x071, {"IDS_KEYBOARD_KL", "KL", kListPositionNotOffered, 0xE9, 0x91}},
    {0x072, {"IDS_KEYBOARD_KR", "KR", kListPositionNotOffered, 0xFF, 0x90}},
    {0x073, {"IDS_KEYBOARD_K56", "K56", kListPositionNotOffered, 0xC1, 0x87}},
    {0x079, {"IDS_KEYBOARD_CHG", "CHG (132)", kListPositionNotOffered, 0xFF, 0x8A}},
    {0x07B, {"IDS_KEYBOARD_N_CHG", "N-CHG (131)", kListPositionNotOffered, 0xEB, 0x8B}},
    {0x07D, {"IDS_KEYBOARD_K14", "K14", kListPositionNotOffered, 0xFF, 0x89}},
    {0x07E, {"IDS_KEYBOARD_K107", "K107", kListPositionNotOffered, 0xC2, 0x85}},
    {0x110, {"MEDIA_PREV_TRACK_4", "Prev Track", kListPositionNotOffered, 0xB1, 0xD0}},
    {0x119, {"MEDIA_Next_TRACK_5", "Next Track", kListPositionNotOffered, 0xB0, 0xD1}},
    {0x11C, {"IDS_KEYBOARD_S_ENTER", "Num Enter", 84, 0x0D, 0x58}},
    {0x11D, {"IDS_KEYBOARD_RCTRL", "Right Ctrl", 102, 0xA3, 0xE4}},
    {0x120, {"MEDIA_MUTE_8", "Mute", kListPositionNotOffered, 0xAD, 0xCD}},
    {0x121, {"MEDIA_CALC_17", "Calc", kListPositionNotOffered, 0xB7, 0xC4}},
    {0x122, {"MEDIA_PALY_PAUSE_2", "Play/Pause", kListPositionNotOffered, 0xB3, 0xCE}},
    {0x124, {"MEDIA_STOP_PALY_3", "Stop Play", kListPositionNotOffered, 0xB2, 0xCF}},
    {0x12E, {"MEDIA_V_LOW_6", "V-", kListPositionNotOffered, 0xAE, 0xC1}},
    {0x130, {"MEDIA_V_ADD_7", "V+", kListPositionNotOffered, 0xAF, 0xC0}},
    {0x132, {"MEDIA_WWW_HOME_9", "WWW Home", kListPositionNotOffered, 0xAC, 0xC7}},
    {0x135, {"IDS_KEYBOARD_S_VIR", "Num /", 80, 0x6F, 0x54}},
    {0x136, {"IDS_KEYBOARD_RSHIFT", "Right Shift", 103, 0xA1, 0xE5}},
    {0x137, {"IDS_KEYBOARD_PRINT", "Print Screen", 64, 0x2C, 0x46}},
    {0x138, {"IDS_KEYBOARD_RALT", "Right Alt", 104, 0xA5, 0xE6}},
    {0x145, {"IDS_KEYBOARD_NUM", "Num Lock", 79, 0x90, 0x53}},
    {0x146, {"IDS_KEYBOARD_BREAK", "Break", 66, 0x03, 0x48}},
    {0x147, {"IDS_KEYBOARD_HOME", "Home", 69, 0x24, 0x4A}},
    {0x148, {"IDS_KEYBOARD_UP", "↑", 73, 0x26, 0x52}},
    {0x149, {"IDS_KEYBOARD_PAGE_UP", "Page Up", 71, 0x21, 0x4B}},
    {0x14B, {"IDS_KEYBOARD_LEFT", "←", 75, 0x25, 0x50}},
    {0x14D, {"IDS_KEYBOARD_RIGHT", "→", 76, 0x27, 0x4F}},
    {0x14F, {"IDS_KEYBOARD_END", "End", 70, 0x23, 0x4D}},
    {0x150, {"IDS_KEYBOARD_DOWN", "↓", 74, 0x28, 0x51}},
    {0x151, {"IDS_KEYBOARD_PAGE_DOWN", "Page Down", 72, 0x22, 0x4E}},
    {0x152, {"IDS_KEYBOARD_INSERT", "Insert", 67, 0x2D, 0x49}},
    {0x153, {"IDS_KEYBOARD_DELETE", "Delete", 68, 0x2E, 0x4C}},
    {0x15B, {"IDS_KEYBOARD_LWIN", "Win", 101, 0x5B, 0xE3}},
    {0x15C, {"IDS_KEYBOARD_RWIN", "Right Win", 105, 0x5C, 0xE7}},
    {0x15D, {"IDS_KEYBOARD_APP", "App", 97, 0x5D, 0x65}},
    {0x15E, {"IDS_KEYBOARD_POWER", "Power", kListPositionNotOffered, 0xFF, 0x81}},
    {0x15F, {"IDS_KEYBOARD_SLEEP", "Sleep", kListPositionNotOffered, 0x5F, 0x82}},
    {0x161, {"IDS_KEYBOARD_ROLL_UP", "Roll Up", 109, 0xD1, 0xF4}},
    {0x162, {"IDS_KEYBOARD_ROLL_DOWN", "Roll Down", 110, 0xD2, 0xF5}},
    {0x163, {"IDS_KEYBOARD_WAKE", "Wake", kListPositionNotOffered, 0xFF, 0x83}},
    {0x165, {"MEDIA_WWW_SEARCH_15", "WWW Search", kListPositionNotOffered, 0xAA, 0xC6}},
    {0x166, {"MEDIA_WWW_FAVORITE_14", "WWW Favorite", kListPositionNotOffered, 0xAB, 0xCC}},
    {0x167, {"MEDIA_WWW_REFRESH_10", "WWW Refresh", kListPositionNotOffered, 0xA8, 0xCB}},
    {0x168, {"MEDIA_WWW_STOP_11", "WWW Stop", kListPositionNotOffered, 0xA9, 0xCA}},
    {0x169, {"MEDIA_WWW_FORWARD_13", "WWW Forward", kListPositionNotOffered, 0xA7, 0xC9}},
    {0x16A, {"MEDIA_WWW_BACK_12", "WWW Back", kListPositionNotOffered, 0xA6, 0xC8}},
    {0x16B, {"MEDIA_MY_PC_16", "My PC", kListPositionNotOffered, 0xB6, 0xC5}},
    {0x16C, {"MEDIA_MAIL_18", "Mail", kListPositionNotOffered, 0xB4, 0xC3}},
    {0x16D, {"MEDIA_PALYER_1", "Media Player", kListPositionNotOffered, 0xB5, 0xC2}},
    {0x16E, {"IDS_KEYBOARD_MOU_PANLEFT", "Pan Left", kListPositionNotOffered, 0x88, 0x00}},
    {0x16F, {"IDS_KEYBOARD_MOU_PANRIGHT", "Pan Right", kListPositionNotOffered, 0x89, 0x00}},
    {0x170, {"IDS_KEYBOARD_MOU_DBCLICK", "Double Click", kListPositionNotOffered, 0x8A, 0x00}},
    {0x171, {"IDS_KEYBOARD_MOU_LEFT", "Left Button", 106, 0x01, 0xF1}},
    {0x172, {"IDS_KEYBOARD_MOU_RIGHT", "Right Button", 107, 0x02, 0xF2}},
    {0x173, {"IDS_KEYBOARD_MOU_MIDDLE", "Middle Button", 108, 0x04, 0xF3}},
    {0x174, {"IDS_KEYBOARD_FUNC_ZOOMOUT", "Zoom-", kListPositionNotOffered, 0x8B, 0xD2}},
    {0x175, {"IDS_KEYBOARD_FUNC_ZOOMIN", "Zoom+", kListPositionNotOffered, 0x8C, 0xD3}},
    {0x176, {"IDS_KEYBOARD_FUNC_COPY", "Copy", kListPositionNotOffered, 0x97, 0x00}},
    {0x177, {"IDS_KEYBOARD_FUNC_CUT", "Cut", kListPositionNotOffered, 0x98, 0x00}},
    {0x178, {"IDS_KEYBOARD_FUNC_PASTE", "Paste", kListPositionNotOffered, 0x99, 0x00}},
    {0x179, {"IDS_KEYBOARD_FUNC_MINI", "Minimize", kListPositionNotOffered, 0x9A, 0x00}},
    {0x17A, {"IDS_KEYBOARD_FUNC_MAXI", "Maximize", kListPositionNotOffered, 0x9B, 0x00}},
    {0x17B, {"IDS_KEYBOARD_FUNC_WORD", "Word", kListPositionNotOffered, 0x9C, 0xD4}},
    {0x17C, {"IDS_KEYBOARD_FUNC_EXCEL", "Excel", kListPositionNotOffered, 0x9D, 0xD5}},
    {0x17D, {"IDS_KEYBOARD_FUNC_POWERPOINT", "PowerPoint", kListPositionNotOffered, 0x9E, 0x00}},
    {0x17E, {"IDS_KEYBOARD_FUNC_CALENDAR", "Calendar", kListPositionNotOffered, 0x9F, 0x00}},
};

// Starts with every row empty (list position 0xFFFF, virtual key 0xFF, device code 0) and copies
// each listed key into the row of its code, so the gaps between key codes need no entries of their
// own.
constexpr std::array<KeyInfo, kKeyRowCount> BuildKeyTable() {
  std::array<KeyInfo, kKeyRowCount> table{};
  for (const auto& e : kEntries) table[KeyRowOf(e.code)] = e.info;
  return table;
}

// Tells whether kEntries can be spread over the rows without loss. Since previous starts at 0 and
// the codes must rise, code 0 is refused and no code can appear twice.
constexpr bool EntriesAreConsistent() {
  KeyCode previous = 0;
  for (const auto& e : kEntries) {
    // Sorted, one key per row, and every code is the code of its row.
    if (e.code <= previous || KeyRowOf(e.code) >= kKeyRowCount) return false;
    // Two codes that fall into the same row cannot both come back from KeyCodeOfRow, so this round
    // trip stops one key from overwriting another in BuildKeyTable.
    if (KeyCodeOfRow(static_cast<std::uint8_t>(KeyRowOf(e.code))) != e.code) return false;
    // KeyInfo::IsEmpty judges a row by its English name, so a listed key without one would pass
    // for an empty row. A missing language key is allowed, as for F13.
    if (e.info.englishName.empty()) return false;
    // Accepts 0..110 and 0x8000; 0xFFFF is refused because it marks a row that holds no key. Two
    // keys may share a position, as both Right Shift codes do with 103.
    if (e.info.listPosition >= kKeyListSize && e.info.listPosition != kListPositionNotOffered) return false;
    previous = e.code;
  }
  return true;
}
// An edit to the list that breaks one of these rules stops the build here instead of giving wrong
// lookups at run time.
static_assert(EntriesAreConsistent());

// Computed while compiling and kept for the whole run, so the references that KeyInfoOf and
// KeyTable hand out stay valid and do not depend on start-up order.
constexpr std::array<KeyInfo, kKeyRowCount> kKeyTable = BuildKeyTable();

// Volume Increment, Volume Decrement, then the launch, browser and transport usages.
constexpr std::array<std::uint16_t, kConsumerUsageCount> kConsumerUsages = {
    0x0E9, 0x0EA, 0x183, 0x18A, 0x192, 0x194, 0x221, 0x223, 0x224,
    0x225, 0x226, 0x227, 0x22A, 0x0E2, 0x0CD, 0x0B7, 0x0B6, 0x0B5,
};

// Shared answer for codes beyond the table. It needs static storage because KeyInfoOf returns a
// reference to it.
constexpr KeyInfo kEmptyRow{};

// The first row whose device code is d, as a key code; row 0 (code 0) for d = 0.
KeyCode KeyCodeOfDeviceCode(std::uint8_t d) {
  // The counter has to be wider than a byte: with 256 rows a std::uint8_t would wrap from 255 to
  // 0, and the loop would not end for a device code that no row has.
  for (unsigned row = 0; row < kKeyRowCount; ++row) {
    // Row order settles device codes that two rows carry: Pause (0x045) and Break (0x146) both
    // have 0x48, and both Right Shift codes have 0xE5, so the key in the higher row is not
    // returned.
    if (kKeyTable[row].deviceCode == d) return KeyCodeOfRow(static_cast<std::uint8_t>(row));
  }
  return kNoKey;
}

}  // namespace

const std::array<KeyInfo, kKeyRowCount>& KeyTable() { return kKeyTable; }

// Gives the list of keys, not the rows. Both Right Shift entries are in it, so a caller that wants
// the key once has to drop the second, as SearchableKeys does.
std::span<const KeyTableEntry> KeyTableEntries() { return kEntries; }

const KeyInfo& KeyInfoOf(KeyCode code) {
  const std::uint16_t row = KeyRowOf(code);
  // Returning the empty row lets callers read any field without a check: G key code 0x200 gives
  // device code 0 and list position 0xFFFF.
  return row < kKeyRowCount ? kKeyTable[row] : kEmptyRow;
}

// Sorts a device code by its value alone, without asking whether some key has it. The ranges do
// not overlap; what none of them claims falls through to the keyboard page, such as the modifiers
// 0xE0..0xE7 or 0x91 of the KL key.
DeviceCodeClass ClassOfDeviceCode(std::uint8_t d) {
  if (d == 0x00) return DeviceCodeClass::kNone;
  if (d >= 0x81 && d <= 0x83) return DeviceCodeClass::kSystem;
  // The range runs past 0xD1, the last code with a usage: Zoom-, Zoom+, Word and Excel
  // (0xD2..0xD5) count as consumer codes too, though ConsumerUsageOfDeviceCode gives 0 for them.
  if (d >= 0xC0 && d <= 0xD5) return DeviceCodeClass::kConsumer;
  if (d >= 0xF1 && d <= 0xF5) return DeviceCodeClass::kMouse;
  return DeviceCodeClass::kKeyboard;
}

// A usage's index here is its device code less 0xC0, so the order is fixed: moving one usage would
// change the meaning of every device code between its old and new place.
const std::array<std::uint16_t, kConsumerUsageCount>& ConsumerUsageTable() { return kConsumerUsages; }

std::uint16_t ConsumerUsageOfDeviceCode(std::uint8_t d) {
  // Lets 0xC0..0xD1 through. The lower bound also keeps the index below from being negative.
  if (d < kConsumerDeviceCodeBase || d >= kConsumerDeviceCodeBase + kConsumerUsageCount) return 0;
  // Mute has device code 0xCD: 0xCD - 0xC0 = 13, and entry 13 is usage 0x0E2.
  return kConsumerUsages[d - kConsumerDeviceCodeBase];
}

// Chooses the page from the device code in the key's row, so a code without a row ends on page 0
// through device code 0. Left Ctrl (0x01D) gives page 7 with 0xE0, Sleep (0x15F) page 1 with 0x82,
// and the left mouse button (0x171) page 2 with 0xF1.
KeyUsage UsageOfKeyCode(KeyCode code) {
  const std::uint8_t d = KeyInfoOf(code).deviceCode;
  // Keys with device code 0, such as F13 or Copy, have nothing to send; this zero usage makes
  // ActionEntry in the macro area return an empty entry for them.
  if (d == 0x00 || d == 0xFF) return {kUsagePageNone, 0};
  if (d >= 0x81 && d <= 0x83) return {kUsagePageSystem, d};
  if (d >= 0xF1 && d <= 0xF8) return {kUsagePageMouse, d};
  // Consumer codes also end here: Mute (0x120) gives page 7 with 0xCD. KeyCodeOfUsage finds the
  // key again because its keyboard case takes the value as the device code unchanged.
  return {kUsagePageKeyboard, d};
}

// Turns the usage into a device code first, then takes the first row that has it. Consumer usage
// 0x0E9 is entry 0 of the usage table, so it becomes device code 0xC0 and then V+ (0x130).
KeyCode KeyCodeOfUsage(KeyUsage usage) {
  // Stays 0 when no case sets it. Device code 0 resolves to row 0, so an unmatched usage returns
  // code 0 and not one of the keys that have no device code.
  std::uint8_t d = 0;
  switch (usage.page) {
    case kUsagePageKeyboard:
      // A keyboard usage beyond one byte has no device code.
      if (usage.value > 0xFF) return kNoKey;
      d = static_cast<std::uint8_t>(usage.value);
      break;
    case kUsagePageSystem:
      // On the system page the usage and the device code are the same number, so only the range
      // needs checking: 0x82 passes unchanged, 0x84 leaves d at 0.
      if (usage.value >= 0x81 && usage.value <= 0x83) d = static_cast<std::uint8_t>(usage.value);
      break;
    case kUsagePageConsumer: {
      // The search runs over 32 entries: the 18 usages, then zeros.
      std::array<std::uint16_t, kConsumerSearchSize> search{};
      std::copy(kConsumerUsages.begin(), kConsumerUsages.end(), search.begin());
      const auto it = std::find(search.begin(), search.end(), usage.value);
      if (it != search.end()) d = static_cast<std::uint8_t>(kConsumerDeviceCodeBase + (it - search.begin()));
      break;
    }
    default:
      break;
  }
  return KeyCodeOfDeviceCode(d);
}

// Key codes beyond the table read the empty row and so give 0xFFFF, the same as a row without a
// key.
std::uint16_t ListPositionOfKeyCode(KeyCode code) { return KeyInfoOf(code).listPosition; }

KeyCode KeyCodeOfListPosition(std::uint16_t position) {
  // Must come before the scan: rows store 0x8000 and 0xFFFF as markers, so without this test those
  // values would match the first key not offered or the first empty row.
  if (position >= kKeyListSize) return kNoKey;
  for (unsigned row = 0; row < kKeyRowCount; ++row) {
    // Position 103 belongs to both Right Shift codes and the one in the lower row is returned, so
    // going from a key to its position and back can give the other code.
    if (kKeyTable[row].listPosition == position) return KeyCodeOfRow(static_cast<std::uint8_t>(row));
  }
  return kNoKey;
}

}  // namespace tarvolin
