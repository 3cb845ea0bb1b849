/*
 * Chooses the short text drawn on a key face from the assignment's type and value. Fixed actions
 * have one text each, while single keys, macros, media keys and keyboard functions look up their
 * target's name. Values that name no target are caught before any list is indexed.
 */
#include "core/document/key_legend.h"

#include "core/document/document_keys.h"
#include "core/keys/key_lists.h"
#include "core/keys/key_names.h"
#include "core/lang/language.h"
#include "core/platform/utf16_text.h"

namespace tarvolin {

namespace {

// The key face has room for a word: media keys and keyboard functions have short
// legends of their own ("KEY_LEGEND_MEDIA1", "KEY_LEGEND_FUNC1", counted from 1);
// a language file without one shows the full name.
std::string ShortLegend(const char* prefix, std::uint32_t index, const std::string& fullName, int languageIndex) {
  // Index 0 with prefix "KEY_LEGEND_MEDIA" asks for "KEY_LEGEND_MEDIA1". The sum is formed in 64
  // bits so that the largest index cannot wrap to 0.
  std::string text = LoadLangText(prefix + std::to_string(std::uint64_t{index} + 1), languageIndex);
  return text.empty() || text == kMissingText ? fullName : text;
}

}  // namespace

std::string KeyLegend(const Document& document, const KeyAssignment& entry, int languageIndex) {
  switch (entry.type) {
    case kAssignDefault:
      return {};
    case kAssignDisabled:
      return LoadLangText("KEY_LEGEND_DISABLED", languageIndex);
    case kAssignSingleKey:
      // Without the range test the cast would drop the high bits: 0x10004 would become 4 and show
      // another key's name.
      return entry.value <= 0xFFFF ? KeyName(static_cast<KeyCode>(entry.value), languageIndex) : std::string();
    case kAssignLaunchProgram:
      return LoadLangText("KEY_LEGEND_PROGRAM", languageIndex);
    case kAssignPlayMacro: {
      const MacroRecord* macro = FindMacroById(document, entry.value);
      // The macro prefix stays even when no macro has the identifier, so the key still shows as
      // assigned.
      return LoadLangText("KEY_LEGEND_MACRO", languageIndex) + (macro ? Utf8OfUtf16(macro->name) : std::string());
    }
    case kAssignStopMacro:
      return LoadLangText("KEY_LEGEND_STOP_MACRO", languageIndex);
    case kAssignTextBlock:
      return LoadLangText("KEY_LEGEND_TEXT", languageIndex);
    case kAssignMediaKey:
      if (entry.value >= kMediaKeyCount) return {};
      return ShortLegend("KEY_LEGEND_MEDIA", entry.value, KeyName(MediaKeyList()[entry.value].code, languageIndex),
                         languageIndex);
    case kAssignFunctionKey:
      if (entry.value >= kFunctionKeyCount) return {};
      return ShortLegend("KEY_LEGEND_FUNC", entry.value, FunctionKeyName(entry.value, languageIndex), languageIndex);
    default:
      return {};
  }
}

}  // namespace tarvolin
