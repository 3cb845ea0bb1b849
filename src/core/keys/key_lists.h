#pragma once
// The fixed key lists: media keys of the editor's media tab with their consumer
// usages, the function keys of its function tab, and the keys and G keys that
// the main window shows as buttons.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/keys/key_code.h"

namespace tarvolin {

struct MediaKey {
  KeyCode code;
  std::uint16_t consumerUsage;  // sent to the keyboard for a media assignment
};
inline constexpr std::size_t kMediaKeyCount = 18;
// Index = the value of a media assignment.
const std::array<MediaKey, kMediaKeyCount>& MediaKeyList();
// The same 18 keys: ignored by key capture and the macro recorder.
const std::array<KeyCode, kMediaKeyCount>& MediaKeySet();
bool IsInMediaKeySet(KeyCode code);
// Index of a media key in MediaKeyList, or -1.
int MediaKeyIndexOfCode(KeyCode code);
// Index of a consumer usage in MediaKeyList, or -1.
int MediaKeyIndexOfUsage(std::uint16_t consumerUsage);

// Function keys: entry i is shown with language key "FUNC_KEY_DESC<i+1>"; the
// keyboard receives the index.
inline constexpr std::size_t kFunctionKeyCount = 11;
const std::array<std::string_view, kFunctionKeyCount>& FunctionKeyList();

struct KeyButton {
  int controlId;
  KeyCode code;
};
inline constexpr std::size_t kMainKeyButtonCount = 105;
const std::array<KeyButton, kMainKeyButtonCount>& MainKeyButtons();

// G keys. The window offers G1..G9; the document keeps 18 G entries at
// assignment indices 0x100..0x111, and the keyboard's key map names G key n by
// key code 0x200 + n.
inline constexpr std::size_t kGKeyButtonCount = 9;
inline constexpr std::size_t kGKeyEntryCount = 18;
inline constexpr std::uint16_t kGKeyIndexBase = 0x100;
inline constexpr KeyCode kGKeyCodeBase = 0x200;
const std::array<int, kGKeyButtonCount>& GKeyButtons();
// Assignment index of G key n (0..17).
constexpr std::uint16_t GKeyIndex(std::size_t n) { return static_cast<std::uint16_t>(kGKeyIndexBase + n); }
// G identifier a new document stores in `extra` of G entry n (0..17):
// 0x0301 + n for the first nine, 0x1301 + (n - 9) for the second set.
constexpr std::uint16_t GKeyIdentifier(std::size_t n) {
  return static_cast<std::uint16_t>(n < kGKeyButtonCount ? 0x0301 + n : 0x1301 + (n - kGKeyButtonCount));
}

}  // namespace tarvolin
