#include "core/document/profile_menu.h"

#include "core/device/device_link.h"
#include "core/document/profile_host.h"
#include "core/document/profile_path.h"
#include "core/keys/key_assignment.h"
#include "core/lang/language.h"

namespace tarvolin {

namespace {
// Positions of the menu: the default item, the separator, then the profiles.
constexpr int kFirstProfilePosition = 2;
}  // namespace

ProfileMenu MakeProfileMenu(int activeProfile, int languageIndex) {
  ProfileMenu menu;
  menu.items.push_back({kProfileMenuDefaultCommand, LoadLangText("DEFAULT_PROFILE_NAME", languageIndex)});
  menu.items.push_back({kProfileMenuSeparator, {}});
  const std::string title = ProfileFileTitle();
  for (int p = 0; p < kHardwareProfileCount; ++p) menu.items.push_back({kProfileMenuFirstProfileCommand + p, title});
  // A profile byte outside 0..2 has no item: show it like no keyboard.
  menu.checkedPosition =
      (activeProfile >= 0 && activeProfile < kHardwareProfileCount) ? activeProfile + kFirstProfilePosition : 0;
  menu.buttonText = menu.items[static_cast<std::size_t>(menu.checkedPosition)].text;
  menu.tooltip = LoadLangText("PROFILE_TIP", languageIndex) + menu.buttonText;
  return menu;
}

int ProfileOfMenuCommand(int command) { return command - kProfileMenuFirstProfileCommand; }

void BuildProfileMenu(DeviceLink& link, ProfileHost& host) {
  host.ShowProfileMenu(MakeProfileMenu(GetActiveProfile(link), GetLanguageIndex()));
}

}  // namespace tarvolin
