/*
 * Connects the key buttons of the keyboard view with LED indices and key codes. LedIndexOfControl
 * settles the G keys and Fn from constants before it searches the fixed table, while
 * ControlOfKeyCode starts from a key code and searches the separate MainKeyButtons list. The
 * per-key edits turn the resulting LED index into one bit of a map slot.
 */
#include "core/lighting/led_table.h"

#include <algorithm>
#include <array>

#include "core/keys/key_lists.h"

namespace tarvolin {

namespace {

// The rows are not in strict control order (1056 comes before 1044), so a binary search would miss
// keys. LED indices repeat: 1092 and 1109 both light 120.
constexpr std::array<KeyButtonLed, 105> kKeyButtonLeds{{
    {1022, 0},   {1010, 8},   {1011, 16},  {1012, 24},
    {1013, 32},  {1014, 40},  {1015, 48},  {1023, 56},
    {1024, 64},  {1025, 72},  {1026, 80},  {1027, 88},
    {1028, 96},  {1029, 1},   {1030, 9},   {1031, 17},
    {1032, 25},  {1033, 33},  {1034, 41},  {1035, 49},
    {1036, 57},  {1037, 65},  {1038, 73},  {1039, 81},
    {1040, 89},  {1041, 97},  {1042, 106}, {1043, 137},
    {1056, 2},   {1044, 10},  {1045, 18},  {1046, 26},
    {1047, 34},  {1048, 42},  {1049, 50},  {1050, 58},
    {1051, 66},  {1052, 74},  {1053, 82},  {1054, 90},
    {1055, 98},  {1069, 3},   {1058, 11},  {1059, 19},
    {1060, 27},  {1061, 35},  {1062, 43},  {1063, 51},
    {1064, 59},  {1065, 67},  {1066, 75},  {1067, 83},
    {1068, 91},  {1070, 107}, {1071, 20},  {1072, 28},
    {1073, 36},  {1074, 44},  {1075, 52},  {1076, 60},
    {1077, 68},  {1078, 76},  {1079, 84},  {1080, 92},
    {1081, 108}, {1082, 4},   {1083, 5},   {1084, 13},
    {1085, 21},  {1090, 37},  {1086, 53},  {1087, 61},
    {1088, 69},  {1089, 77},  {1091, 112}, {1092, 120},
    {1093, 128}, {1094, 113}, {1095, 121}, {1096, 129},
    {1097, 114}, {1098, 122}, {1099, 130}, {1103, 132},
    {1100, 133}, {1101, 141}, {1102, 149}, {1104, 137},
    {1105, 145}, {1106, 153}, {1107, 161}, {1108, 112},
    {1109, 120}, {1110, 128}, {1111, 162}, {1112, 113},
    {1113, 121}, {1114, 129}, {1115, 114}, {1116, 122},
    {1117, 130}, {1118, 164}, {1120, 115}, {1119, 131},
    {1199, 100},
}};

// An index of 168 or more would point past the bits of one slot; the highest here is 164.
static_assert(std::all_of(kKeyButtonLeds.begin(), kKeyButtonLeds.end(),
                          [](const KeyButtonLed& k) { return k.led < kLedPositions; }));

}  // namespace

std::span<const KeyButtonLed> KeyButtonLeds() { return kKeyButtonLeds; }

std::optional<int> LedIndexOfControl(int controlId) {
  const auto& gKeys = GKeyButtons();
  // The G keys resolve to LED 0, which control 1022 also uses, and Fn to 61, which it shares with
  // 1087.
  if (std::find(gKeys.begin(), gKeys.end(), controlId) != gKeys.end()) return kGKeyLed;
  if (controlId == kFnControl) return kFnLed;
  const auto it = std::find_if(kKeyButtonLeds.begin(), kKeyButtonLeds.end(),
                               [controlId](const KeyButtonLed& k) { return k.control == controlId; });
  if (it == kKeyButtonLeds.end()) return std::nullopt;
  return it->led;
}

std::optional<int> ControlOfKeyCode(KeyCode keyCode) {
  const auto& buttons = MainKeyButtons();
  // When several buttons carry the same code, the first in the list wins.
  const auto it = std::find_if(buttons.begin(), buttons.end(),
                               [keyCode](const KeyButton& b) { return b.code == keyCode; });
  if (it == buttons.end()) return std::nullopt;
  return it->controlId;
}

}  // namespace tarvolin
