/*
 * Turns key assignments into button captions and pushes them to a sink. A caption is the key's or
 * G button's name plus a suffix chosen by the assignment type, with the texts taken from the
 * language table. Refreshing reads one table of the document and reports each button; resetting
 * clears the same entries and then goes through the refresh, so the buttons show what the document
 * now holds.
 */
#include "core/document/key_assignment_caption.h"

#include <string>

#include "core/document/config_document.h"
#include "core/document/document_keys.h"
#include "core/keys/key_lists.h"
#include "core/keys/key_names.h"
#include "core/lang/language.h"
#include "core/platform/utf16_text.h"

namespace tarvolin {

namespace {

// A stored value names a key only when it fits a key code; anything else is
// named like a key without a name.
KeyCode KeyCodeOfValue(std::uint32_t value) { return value <= 0xFFFF ? static_cast<KeyCode>(value) : kNoKey; }

// An assignment can name an identifier that no macro has; the name is then empty and the rest of
// the caption still appears.
std::string MacroName(const Document& document, std::uint32_t macroId) {
  const MacroRecord* macro = FindMacroById(document, macroId);
  return macro ? Utf8OfUtf16(macro->name) : std::string();
}

std::string MediaName(std::uint32_t index, int languageIndex) {
  // The bound is tested before the list is indexed. An index past the end takes the path of a key
  // without a name.
  const KeyCode code = index < kMediaKeyCount ? MediaKeyList()[index].code : kNoKey;
  return KeyName(code, languageIndex);
}

// What follows the key's name for an assigned key.
std::string AssignmentSuffix(const Document& document, const KeyAssignment& e, int languageIndex) {
  if (e.type == kAssignDefault) return {};
  std::string suffix = LoadLangText("KEY_PROMPT_SET", languageIndex);
  switch (e.type) {
    case kAssignSingleKey:
      return suffix + LoadLangText("KEY_PROMPT_SINGLE", languageIndex) + KeyName(KeyCodeOfValue(e.value), languageIndex) +
             ")";
    case kAssignPlayMacro:
      return suffix + LoadLangText("KEY_PROMPT_MACRO", languageIndex) + MacroName(document, e.value) + ")";
    case kAssignMediaKey:
      return suffix + LoadLangText("KEY_PROMPT_MEDIA", languageIndex) + MediaName(e.value, languageIndex) + ")";
    case kAssignFunctionKey:
      // Stored values count from 0 and the texts from 1, so value 0 reads "FUNC_KEY_DESC1".
      // Widening to 64 bits keeps 0xFFFFFFFF + 1 at 4294967296 instead of wrapping to 0.
      return suffix + LoadLangText("KEY_PROMPT_FUNCTION", languageIndex) +
             LoadLangText("FUNC_KEY_DESC" + std::to_string(std::uint64_t{e.value} + 1), languageIndex) + ")";
    // The remaining types get the general prompt alone, with no target and no bracket.
    default: return suffix;
  }
}

}  // namespace

std::string KeyCaption(const Document& document, const KeyAssignment& entry, KeyCode code, int languageIndex) {
  return KeyName(code, languageIndex) + AssignmentSuffix(document, entry, languageIndex);
}

std::string GKeyCaption(const Document& document, const KeyAssignment& entry, int n, int languageIndex) {
  return "G" + std::to_string(n + 1) + AssignmentSuffix(document, entry, languageIndex);
}

int RefreshKeyCaptions(const Document& document, int table, KeyCaptionSink& sink, int languageIndex) {
  // The loops below dereference each entry without a test, so a bad table or a missing base block
  // must stop here.
  if (!document.base || table < 0 || table >= kKeyTableCount) return 0;
  for (std::size_t n = 0; n < kGKeyButtonCount; ++n) {
    const KeyAssignment& e = *KeyAssignmentAt(document, table, GKeyIndex(n));
    sink.SetKeyButton(GKeyButtons()[n], GKeyCaption(document, e, static_cast<int>(n), languageIndex),
                      e.type != kAssignDefault);
  }
  for (const KeyButton& button : MainKeyButtons()) {
    const KeyAssignment& e = *KeyAssignmentAt(document, table, KeyRowOf(button.code));
    sink.SetKeyButton(button.controlId, KeyCaption(document, e, button.code, languageIndex), e.type != kAssignDefault);
  }
  return 1;
}

int ResetKeyAssignments(Document& document, int table, KeyCaptionSink& sink, int languageIndex) {
  if (!document.base || table < 0 || table >= kKeyTableCount) return 0;
  // Assigning an empty value clears the whole entry, not just its type. Entries of the table that
  // have no button keep their contents.
  for (std::size_t n = 0; n < kGKeyButtonCount; ++n) *KeyAssignmentAt(document, table, GKeyIndex(n)) = {};
  for (const KeyButton& button : MainKeyButtons()) *KeyAssignmentAt(document, table, KeyRowOf(button.code)) = {};
  RefreshKeyCaptions(document, table, sink, languageIndex);
  sink.EnableApply();
  return 1;
}

}  // namespace tarvolin
