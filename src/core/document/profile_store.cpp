/*
 * Moves the configuration between keyboard, profile file and working document, and switches
 * hardware profiles. A read-back fetches raw images, decodes them into a separate document, writes
 * that to a file and loads the file as the working document. The caption refresh and the menu
 * rebuild then ask the keyboard for its active profile again, so they show its real state rather
 * than the requested one.
 */
#include "core/document/profile_store.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>

#include "core/document/apply.h"
#include "core/document/document_file.h"
#include "core/document/document_keys.h"
#include "core/document/document_state.h"
#include "core/document/keyboard_macro_order.h"
#include "core/document/profile_menu.h"
#include "core/keys/key_map.h"
#include "core/keys/macro_area.h"
#include "core/lang/language.h"

namespace tarvolin {

namespace {

// Keeps the profile-switch question from being asked twice at once.
std::atomic<bool> g_promptShowing{false};

// Empties the working document and loads the profile file into it; a new
// document when the file cannot be loaded. Caller holds the document lock.
void LoadProfileFileOrNew() {
  // A failed load leaves the old document in place, so it has to be replaced explicitly.
  if (LoadDocument(ProfilePath()) == 1) return;
  NewDocument();
}

}  // namespace

// Returns the first failing read's code, or 0 when memory runs out. `out` may be partly filled
// then and must not be used.
int ReadKeyboardImages(DeviceLink& link, KeyboardImages& out) {
  for (int p = 0; p < kHardwareProfileCount; ++p) {
    const int result = DevReadKeyPage(link, out.pages[static_cast<std::size_t>(p)], p);
    if (result != DEV_OK) return result;
  }
  // The header is read alone first because it holds the total size needed for the full read.
  std::array<std::uint8_t, kMacroAreaHeaderSize> head{};
  const int result = DevReadMacroArea(link, head);
  if (result != DEV_OK) return result;
  MacroAreaHeader header;
  if (!ReadMacroAreaHeader(head, header)) {
    out.macroArea.clear();  // no 0x55AA header: the keyboard holds no macros
    return DEV_OK;
  }
  try {
    // The second read starts at the beginning again, so the buffer holds the header as well as the
    // macros.
    out.macroArea.assign(header.totalSize, 0);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return DevReadMacroArea(link, out.macroArea);
}

// Decodes into a local document and moves it to `out` at the end, so `out` is unchanged on a
// return of 0.
int DocumentFromKeyboardImages(const KeyboardImages& images, const KeyMapPageBytes& factory, int languageIndex,
                               Document& out) {
  try {
    Document doc = NewDocumentValue();
    for (int t = 0; t < kHardwareProfileCount; ++t) {
      const std::span<KeyAssignment, kEntriesPerTable> table(KeyAssignmentAt(doc, t, 0), kEntriesPerTable);
      DecodeKeyMapPage(images.pages[static_cast<std::size_t>(t)], factory, table);
    }
    // An empty area means no macros and is not an error, so the decoder is skipped and the list
    // stays empty.
    if (!images.macroArea.empty() && DecodeMacroArea(images.macroArea, doc.macros, languageIndex) != 1) return 0;
    // The file form ends a name at its first zero: keep exactly what the profile
    // file will hold.
    for (auto& m : doc.macros) m.name.resize(std::min(m.name.size(), m.name.find(u'\0')));
    out = std::move(doc);
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int ReadKeyboardToFile(DeviceLink& link, const std::string& path) {
  DeviceTransaction transaction(link);  // pages and macro area of one moment
  const int active = GetActiveProfile(link);
  if (active < 0 || active > kHardwareProfileCount) return 0;
  KeyboardImages images;
  if (ReadKeyboardImages(link, images) != DEV_OK) return 0;
  // A local document: the working one is not touched here, so this function takes no document
  // lock.
  Document doc;
  if (DocumentFromKeyboardImages(images, link.FactoryKeyMap(), GetLanguageIndex(), doc) != 1) return 0;
  return WriteDocumentFile(doc, path);
}

int LoadWorkingDocumentFromKeyboard(DeviceLink& link) {
  const std::string path = ProfilePath();
  // The keyboard is read before the document lock is taken.
  const bool read = GetActiveProfile(link) >= 0 && ReadKeyboardToFile(link, path) == 1;
  std::scoped_lock lock(DocumentLock());
  // Loading the file just written makes the working document equal to what a later start would
  // read from it.
  if (read && LoadDocument(path) == 1) {
    RememberKeyboardMacroOrder(WorkingDocument().macros);
    return 1;
  }
  // After a failed read or load the old document would not describe the keyboard, and neither
  // would the remembered macro order, so both are dropped.
  NewDocument();
  ForgetKeyboardMacroOrder();
  return 0;
}

// Returns 1 even when the keyboard could not be read; the views then show a new document.
int ReloadFromKeyboard(DeviceLink& link, ProfileHost& host, bool keepApplyState) {
  LoadWorkingDocumentFromKeyboard(link);
  RefreshProfileViews(link, host, -1);
  if (!keepApplyState) host.DisableApply();
  return 1;
}

int SelectProfile(DeviceLink& link, CoreEvents& events, ProfileHost& host, int index) {
  // Only the upper end is corrected: 3 becomes 0, while a negative index passes on unchanged.
  if (index >= kHardwareProfileCount) index = 0;
  const int language = GetLanguageIndex();
  if (host.KeyEditorOpen()) {
    events.MessageBox("PROFILE_SEELCT_PROMPT2", LoadLangText("PROFILE_SEELCT_PROMPT2", language));
    return 0;
  }
  if (host.HasPendingChanges()) {
    // exchange returns the previous value, so a call that arrives while the question is open sees
    // true and leaves without switching.
    if (g_promptShowing.exchange(true)) return 0;
    if (events.AskYesNo("PROFILE_SELECT_PROMPT", LoadLangText("PROFILE_SELECT_PROMPT", language))) {
      // Runs before the switch below, while the old profile is still the active one.
      ApplyToKeyboard(link, events, host);
    } else {
      host.DisableApply();
      if (GetActiveProfile(link) >= 0) {
        std::scoped_lock lock(DocumentLock());
        LoadProfileFileOrNew();
      }
    }
    // Cleared only after the answer has been carried out, so a second call cannot interrupt the
    // apply or the reload.
    g_promptShowing = false;
    SetActiveProfile(link, index);
  } else {
    SetActiveProfile(link, index);
    host.ProfileManagerSelect(index);
  }
  RefreshProfileViews(link, host, index);
  BuildProfileMenu(link, host);
  return 1;
}

int RefreshProfileViews(DeviceLink& link, ProfileHost& host, int /*index*/) {
  // RefreshKeyCaptions expects its caller to hold this lock. It is re-entrant, so callers that
  // already hold it can come here.
  std::scoped_lock lock(DocumentLock());
  RefreshKeyCaptions(WorkingDocument(), ViewTableOf(GetActiveProfile(link)), host, GetLanguageIndex());
  return 1;
}

}  // namespace tarvolin
