#pragma once
// The profile file and the keyboard's hardware profiles. One configuration file,
// "$Profile0" in the profile folder, holds the document of all three hardware
// profiles; it is rebuilt from the keyboard itself (key-map pages and macro area)
// each time the keyboard connects, and the working document is loaded from it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/common/core_events.h"
#include "core/device/device_link.h"
#include "core/device/factory_key_map.h"
#include "core/document/config_document.h"
#include "core/document/profile_host.h"
#include "core/document/profile_path.h"

namespace tarvolin {


// What the keyboard holds: its three key-map pages and its macro area (empty when
// the area does not start with the 0x55AA header: no macros).
struct KeyboardImages {
  std::array<KeyMapPageBytes, kHardwareProfileCount> pages{};
  std::vector<std::uint8_t> macroArea;
};

// Reads the pages and the macro area (its 16-byte header first, then the whole
// area it states). DEV_OK, or the first failing command's code.
int ReadKeyboardImages(DeviceLink& link, KeyboardImages& out);

// Builds the document of what the keyboard holds: key tables 0..2 decoded from the
// pages against `factory`, table 3 empty, the macros decoded from the area (names
// in the given language where the area carries none). The images are outside
// input: a macro area that does not decode whole fails the build. `out` is
// replaced only on success. Returns 1 or 0.
int DocumentFromKeyboardImages(const KeyboardImages& images, const KeyMapPageBytes& factory, int languageIndex,
                               Document& out);

// The keyboard's contents as a configuration file at `path`, written atomically:
// 1, or 0 when the keyboard reports no usable active profile, a read fails, the
// macro area is damaged, or the file cannot be written (an existing file is then
// unchanged).
int ReadKeyboardToFile(DeviceLink& link, const std::string& path);

// Rebuilds the working document from the keyboard through the profile file:
// 1 when it now holds the keyboard's contents, 0 when there was no keyboard or the
// read failed and it became a new document.
int LoadWorkingDocumentFromKeyboard(DeviceLink& link);

// LoadWorkingDocumentFromKeyboard, then the host's key buttons from the active
// profile's table and, unless keepApplyState is set, Apply disabled. Returns 1.
int ReloadFromKeyboard(DeviceLink& link, ProfileHost& host, bool keepApplyState);

// Makes hardware profile `index` the keyboard's active profile (3 or more gives 0,
// a negative index changes nothing and only refreshes). With pending changes the
// user is asked "PROFILE_SELECT_PROMPT": yes applies them first, no discards them
// by loading the profile file again. Refused with "PROFILE_SEELCT_PROMPT2" (and 0)
// while the key-function editor is open; 0 as well while the question is already
// being asked. Otherwise refreshes the views and the profile menu and returns 1.
int SelectProfile(DeviceLink& link, CoreEvents& events, ProfileHost& host, int index);

// Under the document lock, the host's key buttons from the key table of the
// keyboard's active profile (table 0 while none is known). Returns 1.
int RefreshProfileViews(DeviceLink& link, ProfileHost& host, int index);

}  // namespace tarvolin
