#pragma once
// The popup menu of the main window's profile button, as data: item 9000 with
// "DEFAULT_PROFILE_NAME", a separator, then one item per hardware profile
// (9001..9003) labelled with the title of the profile file. The active profile's
// item is checked; with no keyboard the first item is.
#include <string>
#include <vector>

namespace tarvolin {

class DeviceLink;

inline constexpr int kProfileMenuDefaultCommand = 9000;
inline constexpr int kProfileMenuFirstProfileCommand = 9001;
inline constexpr int kProfileMenuSeparator = 0;  // command of the separator item

struct ProfileMenuItem {
  int command = kProfileMenuSeparator;
  std::string text;  // empty for the separator
  friend bool operator==(const ProfileMenuItem&, const ProfileMenuItem&) = default;
};

struct ProfileMenu {
  std::vector<ProfileMenuItem> items;
  int checkedPosition = 0;  // index into items
  std::string buttonText;   // the checked item's text, shown on the profile button
  std::string tooltip;      // "PROFILE_TIP" followed by the button text
};

// The menu for a keyboard whose active hardware profile is `activeProfile`
// (negative: none, or anything but 0..2: the first item is checked).
ProfileMenu MakeProfileMenu(int activeProfile, int languageIndex);

// The profile index a menu command selects: 9000 gives -1 (select nothing, refresh
// only), 9001..9003 give 0..2.
int ProfileOfMenuCommand(int command);

// BuildProfileMenu: the menu for the keyboard's active profile, handed to `host`.
class ProfileHost;
void BuildProfileMenu(DeviceLink& link, ProfileHost& host);

}  // namespace tarvolin
