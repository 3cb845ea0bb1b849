/*
 * Holds the constant tables behind the media, function, main and G key lists, and searches the
 * media keys by code or by consumer usage. The position in the media list is what a media
 * assignment stores: encoding a key map turns it into a usage, and decoding a page turns the usage
 * back into the position. Key capture by the recorder needs only the membership test on the codes.
 */
#include "core/keys/key_lists.h"

#include <algorithm>

namespace tarvolin {

namespace {

// The order is part of the stored data: value 1 means code 0x122 and goes out as usage 0x0CD.
// Moving a row would change what existing assignments do, so a row's position must stay as it is.
constexpr std::array<MediaKey, kMediaKeyCount> kMediaKeys = {{
    {0x16D, 0x183},  // Media Player
    {0x122, 0x0CD},  // Play/Pause
    {0x124, 0x0B7},  // Stop Play
    {0x110, 0x0B6},  // Prev Track
    {0x119, 0x0B5},  // Next Track
    {0x12E, 0x0EA},  // V-
    {0x130, 0x0E9},  // V+
    {0x120, 0x0E2},  // Mute
    {0x132, 0x223},  // WWW Home
    {0x167, 0x227},  // WWW Refresh
    {0x168, 0x226},  // WWW Stop
    {0x16A, 0x224},  // WWW Back
    {0x169, 0x225},  // WWW Forward
    {0x166, 0x22A},  // WWW Favorite
    {0x165, 0x221},  // WWW Search
    {0x16B, 0x194},  // My PC
    {0x121, 0x192},  // Calc
    {0x16C, 0x18A},  // Mail
}};

// Built from the list at compile time, so a code changed there cannot be missed in the set that
// the recorder checks.
constexpr std::array<KeyCode, kMediaKeyCount> BuildMediaKeySet() {
  std::array<KeyCode, kMediaKeyCount> codes{};
  for (std::size_t i = 0; i < kMediaKeyCount; ++i) codes[i] = kMediaKeys[i].code;
  return codes;
}
constexpr std::array<KeyCode, kMediaKeyCount> kMediaKeySet = BuildMediaKeySet();

// The number in a name is one above its index: value 0 belongs to FUNC_KEY_DESC1 and value 10 to
// FUNC_KEY_DESC11.
constexpr std::array<std::string_view, kFunctionKeyCount> kFunctionKeys = {
    "FUNC_KEY_DESC1", "FUNC_KEY_DESC2", "FUNC_KEY_DESC3", "FUNC_KEY_DESC4",
    "FUNC_KEY_DESC5", "FUNC_KEY_DESC6", "FUNC_KEY_DESC7", "FUNC_KEY_DESC8",
    "FUNC_KEY_DESC9", "FUNC_KEY_DESC10", "FUNC_KEY_DESC11",
};

// Control identifier and key code of each key button of the main window.
constexpr std::array<KeyButton, kMainKeyButtonCount> kMainKeyButtons = {{
    {1058, 0x01E}, {1075, 0x030}, {1073, 0x02E}, {1060, 0x020}, {1046, 0x012}, {1061, 0x021},
    {1062, 0x022}, {1063, 0x023}, {1051, 0x017}, {1064, 0x024}, {1065, 0x025}, {1066, 0x026},
    {1077, 0x032}, {1076, 0x031}, {1052, 0x018}, {1053, 0x019}, {1044, 0x010}, {1047, 0x013},
    {1059, 0x01F}, {1048, 0x014}, {1050, 0x016}, {1074, 0x02F}, {1045, 0x011}, {1072, 0x02D},
    {1049, 0x015}, {1071, 0x02C}, {1030, 0x002}, {1031, 0x003}, {1032, 0x004}, {1033, 0x005},
    {1034, 0x006}, {1035, 0x007}, {1036, 0x008}, {1037, 0x009}, {1038, 0x00A}, {1039, 0x00B},
    {1070, 0x01C}, {1022, 0x001}, {1043, 0x00E}, {1056, 0x00F}, {1090, 0x039}, {1040, 0x00C},
    {1041, 0x00D}, {1054, 0x01A}, {1055, 0x01B}, {1042, 0x02B}, {1067, 0x027}, {1068, 0x028},
    {1029, 0x029}, {1078, 0x033}, {1079, 0x034}, {1080, 0x035}, {1010, 0x03B}, {1011, 0x03C},
    {1012, 0x03D}, {1013, 0x03E}, {1014, 0x03F}, {1015, 0x040}, {1023, 0x041}, {1024, 0x042},
    {1025, 0x043}, {1026, 0x044}, {1027, 0x057}, {1028, 0x058}, {1091, 0x137}, {1093, 0x045},
    {1094, 0x152}, {1097, 0x153}, {1095, 0x147}, {1098, 0x14F}, {1096, 0x149}, {1099, 0x151},
    {1103, 0x148}, {1101, 0x150}, {1100, 0x14B}, {1102, 0x14D}, {1092, 0x046}, {1069, 0x03A},
    {1088, 0x15D}, {1083, 0x01D}, {1089, 0x11D}, {1082, 0x02A}, {1081, 0x036}, {1085, 0x038},
    {1086, 0x138}, {1084, 0x15B}, {1087, 0x15C}, {1115, 0x04F}, {1116, 0x050}, {1117, 0x051},
    {1112, 0x04B}, {1113, 0x04C}, {1114, 0x04D}, {1108, 0x047}, {1109, 0x048}, {1110, 0x049},
    {1120, 0x052}, {1104, 0x145}, {1118, 0x11C}, {1119, 0x053}, {1105, 0x135}, {1106, 0x037},
    {1107, 0x04A}, {1111, 0x04E}, {1199, 0x056},
}};

// The identifiers jump from 1004 to 1140 after the fifth entry, so they cannot be computed as a
// base plus the index.
constexpr std::array<int, kGKeyButtonCount> kGKeyButtons = {1000, 1001, 1002, 1003, 1004, 1140, 1141, 1142, 1143};

}  // namespace

// Indexing is unchecked, so a stored value must be compared with kMediaKeyCount first, as
// EncodeKeyAssignment does.
const std::array<MediaKey, kMediaKeyCount>& MediaKeyList() { return kMediaKeys; }

int MediaKeyIndexOfCode(KeyCode code) {
  const auto it = std::find_if(kMediaKeys.begin(), kMediaKeys.end(), [code](const MediaKey& m) { return m.code == code; });
  return it == kMediaKeys.end() ? -1 : static_cast<int>(it - kMediaKeys.begin());
}

int MediaKeyIndexOfUsage(std::uint16_t consumerUsage) {
  // Usage 0x0E2 is found at position 7, the value DecodeKeyMapPage stores. For an unlisted usage
  // the -1 must be tested before it is cast to the unsigned value; there the key stays disabled.
  const auto it = std::find_if(kMediaKeys.begin(), kMediaKeys.end(),
                               [consumerUsage](const MediaKey& m) { return m.consumerUsage == consumerUsage; });
  return it == kMediaKeys.end() ? -1 : static_cast<int>(it - kMediaKeys.begin());
}

const std::array<KeyCode, kMediaKeyCount>& MediaKeySet() { return kMediaKeySet; }

bool IsInMediaKeySet(KeyCode code) {
  // The recorder lets codes found here pass on unrecorded, so adding a media key to the list also
  // takes it out of recordings.
  return std::find(kMediaKeySet.begin(), kMediaKeySet.end(), code) != kMediaKeySet.end();
}

const std::array<std::string_view, kFunctionKeyCount>& FunctionKeyList() { return kFunctionKeys; }

const std::array<KeyButton, kMainKeyButtonCount>& MainKeyButtons() { return kMainKeyButtons; }

const std::array<int, kGKeyButtonCount>& GKeyButtons() { return kGKeyButtons; }

}  // namespace tarvolin
