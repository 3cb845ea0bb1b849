#pragma once
// Captions of the main window's key buttons: the key's name, and for an assigned
// key what it does. The caption is the button's tooltip; the button shows as
// selected exactly when its entry's type is not 0.
#include <cstdint>
#include <string>

#include "core/keys/key_assignment.h"
#include "core/keys/key_code.h"

namespace tarvolin {

struct Document;

// Caption of a key button for key `code` with entry `entry`: KeyName(code), then for
// a non-default entry "KEY_PROMPT_SET" and by type: 2 "KEY_PROMPT_SINGLE" + target
// name + ")"; 4 "KEY_PROMPT_MACRO" + macro name + ")"; 7 "KEY_PROMPT_MEDIA" + media
// key name + ")"; 8 "KEY_PROMPT_FUNCTION" + "FUNC_KEY_DESC<value + 1>" text + ")".
// The macro name comes from `document`'s list (empty when no macro has the id).
std::string KeyCaption(const Document& document, const KeyAssignment& entry, KeyCode code, int languageIndex);
// The same for G button n (0..8), starting with "G<n + 1>".
std::string GKeyCaption(const Document& document, const KeyAssignment& entry, int n, int languageIndex);

// Where captions go: the main window (or a command that prints them).
class KeyCaptionSink {
 public:
  virtual ~KeyCaptionSink() = default;
  // One key or G button: its tooltip text and whether it shows as selected.
  virtual void SetKeyButton(int controlId, const std::string& caption, bool selected) = 0;
  // The document has edits not yet applied: enable Apply.
  virtual void EnableApply() {}
};

// Recomputes all 114 buttons from `table` (0..3): the nine G buttons, then the 105
// key buttons, in that order. Returns 1, or 0 (nothing reported) for a table
// outside 0..3 or a document without base block. Caller holds the document lock.
int RefreshKeyCaptions(const Document& document, int table, KeyCaptionSink& sink, int languageIndex);
// Zeroes the nine G entries 0x100..0x108 and the 105 key-button entries of
// `table` (all 16 bytes), refreshes the captions and enables Apply. Returns 1, or
// 0 with nothing changed for a bad table or a document without base block.
int ResetKeyAssignments(Document& document, int table, KeyCaptionSink& sink, int languageIndex);

}  // namespace tarvolin
