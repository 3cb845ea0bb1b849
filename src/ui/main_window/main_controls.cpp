/*
 * Builds the table of image buttons once and hands out the same list afterwards. Fixed entries
 * come first, then the G, D and main keys, whose layout keys are computed from a counter or a key
 * code.
 */
#include "ui/main_window/main_controls.h"

#include <cstdio>

#include "core/keys/key_code.h"
#include "core/keys/key_lists.h"
#include "ui/common/control_ids.h"

namespace tarvolin::ui {

// Formats the key's row as at least three upper-case hex digits, so row 0x1E gives "KEY_01E". Even
// eight digits fit the 16-byte buffer with the terminator.
std::string KeyLayoutKey(unsigned keyCode) {
  char key[16];
  std::snprintf(key, sizeof key, "KEY_%03X", static_cast<unsigned>(KeyRowOf(static_cast<KeyCode>(keyCode))));
  return key;
}

namespace {

std::vector<MainControl> MakeControls() {
  using K = MainControlKind;
  // Entries without a fourth value keep a null textKey; here only the kText ones name a text.
  std::vector<MainControl> c = {
      {kIdWebLink, "BRAVIK_LINK", K::kPlain},
      {kIdFacebookLink, "FACEBOOK_LINK", K::kPlain},
      {kIdTwitterLink, "TWITTER_LINK", K::kPlain},
      {kIdNetwork, "CONTROL_Network", K::kPlain},
      {kIdProfiles, "FUNC_PROFILES", K::kPlain},
      {kIdMacro, "FUNC_MACRO", K::kText, "PROFILE_MACRO"},
      {kIdOk, "CONTROL_OK", K::kText, "PROFILE_OK"},
      {kIdCancel, "CONTROL_CANCEL", K::kText, "PROFILE_CANCLE"},
      {kIdHelp, "CONTROL_HELP", K::kPlain},
      {kIdClose, "CONTROL_CLOSE", K::kPlain},
      {kIdMinimize, "CONTROL_MINIMIZE", K::kPlain},
      {kIdMenu, "CONTROL_MENU", K::kPlain},
      {kIdApply, "CONTROL2_APPLY", K::kText, "PROFILE_APPLY"},
      {kIdLockCaps, "LOCK_CAPS", K::kPlain},
      {kIdLockNum, "LOCK_NUM", K::kPlain},
      {kIdLockScroll, "LOCK_SCROLL", K::kPlain},
      {kIdLockAb, "LOCK_AB", K::kPlain},
      {kIdFlipIndicator, "FLIP_0", K::kPlain},
      {kIdFlip1, "FLIP_1", K::kPlain},
      {kIdFlip2, "FLIP_2", K::kPlain},
      {kIdVersion, "BRAVIK_VER", K::kPlain},
      {kIdProfile1, "FUNC_PROFILE1", K::kText, "PROFILE_1"},
      {kIdProfile2, "FUNC_PROFILE2", K::kText, "PROFILE_2"},
      {kIdProfile3, "FUNC_PROFILE3", K::kText, "PROFILE_3"},
      {kIdDefault, "FUNC_DEFAULT", K::kText, "PROFILE_DEFAULT"},
      {kIdReport1, "FUNC_REPORT1", K::kPlain},
      {kIdReport2, "FUNC_REPORT2", K::kPlain},
      {kIdReport3, "FUNC_REPORT3", K::kPlain},
      {kIdReport4, "FUNC_REPORT4", K::kPlain},
      {kIdFn, "KEY_FN", K::kFn},
  };
  // Ids come from the list, while names count from 1: g = 0 gives "FUNC_G1".
  for (std::size_t g = 0; g < kGKeyButtonCount; ++g) {
    c.push_back({GKeyButtons()[g], "FUNC_G" + std::to_string(g + 1), K::kGKey});
  }
  // Relies on the D ids being consecutive: d = 2 gives kIdFirstD + 2 and "FUNC_D3".
  for (int d = 0; d < kDKeyCount; ++d) {
    c.push_back({kIdFirstD + d, "FUNC_D" + std::to_string(d + 1), K::kDKey});
  }
  for (const auto& key : MainKeyButtons()) c.push_back({key.controlId, KeyLayoutKey(key.code), K::kKey});
  return c;
}

}  // namespace

const std::vector<MainControl>& MainControls() {
  // Initialised on the first call, safely even with several threads, and the returned reference
  // stays valid until static objects are destroyed at exit.
  static const std::vector<MainControl> controls = MakeControls();
  return controls;
}

}  // namespace tarvolin::ui
