/*
 * Turns a key's assignment into the short text for its button, in the given language. An empty
 * result means there is nothing to show, either because the key keeps its default or because the
 * stored value is out of range.
 */
#include "ui/key_legend.h"

#include "core/document/document_keys.h"
#include "core/platform/utf16_text.h"
#include "core/keys/key_lists.h"
#include "core/keys/key_names.h"
#include "core/lang/language.h"

namespace tarvolin::ui {

std::string KeyLegend(const Document& document, const KeyAssignment& entry, int languageIndex) {
  switch (entry.type) {
    case kAssignDefault:
      return {};
    case kAssignDisabled:
      return LoadLangText("KEY_LEGEND_DISABLED", languageIndex);
    case kAssignSingleKey:
      // The range is checked before the cast, so 0x10000 gives no legend instead of being narrowed
      // to some other key.
      return entry.value <= 0xFFFF ? KeyName(static_cast<KeyCode>(entry.value), languageIndex) : std::string();
    case kAssignLaunchProgram:
      return LoadLangText("KEY_LEGEND_PROGRAM", languageIndex);
    case kAssignPlayMacro: {
      const MacroRecord* macro = FindMacroById(document, entry.value);
      // A macro id not found in the document still shows the prefix, without a name.
      return LoadLangText("KEY_LEGEND_MACRO", languageIndex) + (macro ? Utf8OfUtf16(macro->name) : std::string());
    }
    case kAssignStopMacro:
      return LoadLangText("KEY_LEGEND_STOP_MACRO", languageIndex);
    case kAssignTextBlock:
      return LoadLangText("KEY_LEGEND_TEXT", languageIndex);
    case kAssignMediaKey:
      // The check guards the array index: a value equal to kMediaKeyCount is already out of range.
      return entry.value < kMediaKeyCount ? KeyName(MediaKeyList()[entry.value].code, languageIndex) : std::string();
    case kAssignFunctionKey:
      return entry.value < kFunctionKeyCount ? FunctionKeyName(entry.value, languageIndex) : std::string();
    default:
      return {};
  }
}

}  // namespace tarvolin::ui
