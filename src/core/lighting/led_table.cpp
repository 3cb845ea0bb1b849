#include "core/lighting/led_table.h"

#include <algorithm>
#include <array>

namespace tarvolin {

namespace {

constexpr std::array<KeyButtonLed, 105> kKeyButtonLeds{{
    {1022, 0x001, 0},   {1010, 0x03B, 8},   {1011, 0x03C, 16},  {1012, 0x03D, 24},
    {1013, 0x03E, 32},  {1014, 0x03F, 40},  {1015, 0x040, 48},  {1023, 0x041, 56},
    {1024, 0x042, 64},  {1025, 0x043, 72},  {1026, 0x044, 80},  {1027, 0x057, 88},
    {1028, 0x058, 96},  {1029, 0x029, 1},   {1030, 0x002, 9},   {1031, 0x003, 17},
    {1032, 0x004, 25},  {1033, 0x005, 33},  {1034, 0x006, 41},  {1035, 0x007, 49},
    {1036, 0x008, 57},  {1037, 0x009, 65},  {1038, 0x00A, 73},  {1039, 0x00B, 81},
    {1040, 0x00C, 89},  {1041, 0x00D, 97},  {1042, 0x02B, 106}, {1043, 0x00E, 137},
    {1056, 0x00F, 2},   {1044, 0x010, 10},  {1045, 0x011, 18},  {1046, 0x012, 26},
    {1047, 0x013, 34},  {1048, 0x014, 42},  {1049, 0x015, 50},  {1050, 0x016, 58},
    {1051, 0x017, 66},  {1052, 0x018, 74},  {1053, 0x019, 82},  {1054, 0x01A, 90},
    {1055, 0x01B, 98},  {1069, 0x03A, 3},   {1058, 0x01E, 11},  {1059, 0x01F, 19},
    {1060, 0x020, 27},  {1061, 0x021, 35},  {1062, 0x022, 43},  {1063, 0x023, 51},
    {1064, 0x024, 59},  {1065, 0x025, 67},  {1066, 0x026, 75},  {1067, 0x027, 83},
    {1068, 0x028, 91},  {1070, 0x01C, 107}, {1071, 0x02C, 20},  {1072, 0x02D, 28},
    {1073, 0x02E, 36},  {1074, 0x02F, 44},  {1075, 0x030, 52},  {1076, 0x031, 60},
    {1077, 0x032, 68},  {1078, 0x033, 76},  {1079, 0x034, 84},  {1080, 0x035, 92},
    {1081, 0x036, 108}, {1082, 0x02A, 4},   {1083, 0x01D, 5},   {1084, 0x15B, 13},
    {1085, 0x038, 21},  {1090, 0x039, 37},  {1086, 0x138, 53},  {1087, 0x15C, 61},
    {1088, 0x15D, 69},  {1089, 0x11D, 77},  {1091, 0x137, 112}, {1092, 0x046, 120},
    {1093, 0x045, 128}, {1094, 0x152, 113}, {1095, 0x147, 121}, {1096, 0x149, 129},
    {1097, 0x153, 114}, {1098, 0x14F, 122}, {1099, 0x151, 130}, {1103, 0x148, 132},
    {1100, 0x14B, 133}, {1101, 0x150, 141}, {1102, 0x14D, 149}, {1104, 0x145, 137},
    {1105, 0x135, 145}, {1106, 0x037, 153}, {1107, 0x04A, 161}, {1108, 0x047, 112},
    {1109, 0x048, 120}, {1110, 0x049, 128}, {1111, 0x04E, 162}, {1112, 0x04B, 113},
    {1113, 0x04C, 121}, {1114, 0x04D, 129}, {1115, 0x04F, 114}, {1116, 0x050, 122},
    {1117, 0x051, 130}, {1118, 0x11C, 164}, {1120, 0x052, 115}, {1119, 0x053, 131},
    {1199, 0x056, 100},
}};

static_assert(std::all_of(kKeyButtonLeds.begin(), kKeyButtonLeds.end(),
                          [](const KeyButtonLed& k) { return k.led < kLedPositions; }));

// G1..G5 and G6..G9 are two runs of control ids.
constexpr bool IsGKeyControl(int id) { return (id >= 1000 && id <= 1004) || (id >= 1140 && id <= 1143); }

}  // namespace

std::span<const KeyButtonLed> KeyButtonLeds() { return kKeyButtonLeds; }

std::optional<int> LedIndexOfControl(int controlId) {
  if (IsGKeyControl(controlId)) return kGKeyLed;
  if (controlId == kFnControl) return kFnLed;
  const auto it = std::find_if(kKeyButtonLeds.begin(), kKeyButtonLeds.end(),
                               [controlId](const KeyButtonLed& k) { return k.control == controlId; });
  if (it == kKeyButtonLeds.end()) return std::nullopt;
  return it->led;
}

std::optional<int> ControlOfKeyCode(std::uint16_t keyCode) {
  const auto it = std::find_if(kKeyButtonLeds.begin(), kKeyButtonLeds.end(),
                               [keyCode](const KeyButtonLed& k) { return k.keyCode == keyCode; });
  if (it == kKeyButtonLeds.end()) return std::nullopt;
  return it->control;
}

}  // namespace tarvolin
