#pragma once
// What an entry of the edit history did, in words for the window's menu
// ("Undo: A: Esc → Z (Profile 2)"): the item, its value before and after where
// one can be named, and the profile the entry touched. Made when shown, so the
// words follow the language the window shows.
#include <string>

#include "core/app/edit_history.h"

namespace tarvolin {

// `view` names the macros that key entries play.
std::string HistoryLabel(const HistoryEntry& entry, const Document& view, int languageIndex);

// Language keys of the labels and of the menu entries that show them.
namespace history_text {
inline constexpr const char* kUndo = "MENU_UNDO";            // "Undo: %s"
inline constexpr const char* kRedo = "MENU_REDO";            // "Redo: %s"
inline constexpr const char* kUndoNone = "MENU_UNDO_NONE";  // "Undo", greyed
inline constexpr const char* kUndoCleared = "MENU_UNDO_CLEARED";  // greyed, after the history went
inline constexpr const char* kRedoNone = "MENU_REDO_NONE";
inline constexpr const char* kProfile = "UNDO_PROFILE";            // "Profile %s"
inline constexpr const char* kKeys = "UNDO_KEYS";                  // "%s keys"
inline constexpr const char* kMacroAdded = "UNDO_MACRO_ADDED";     // "New macro %s"
inline constexpr const char* kMacroDeleted = "UNDO_MACRO_DELETED"; // "Delete macro %s"
inline constexpr const char* kMacroEdited = "UNDO_MACRO_EDITED";   // "Macro %s"
inline constexpr const char* kMacroName = "UNDO_MACRO_NAME";       // "Macro name"
inline constexpr const char* kMacros = "UNDO_MACROS";              // "Macros"
inline constexpr const char* kActions = "UNDO_ACTIONS";            // "%s actions"
inline constexpr const char* kLightReset = "UNDO_LIGHT_RESET";     // "Lighting back to its defaults"
}  // namespace history_text

}  // namespace tarvolin
