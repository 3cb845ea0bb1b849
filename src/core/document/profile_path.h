#pragma once
// The profile file: "$Profile0" in the profile folder ($XDG_DATA_HOME/NB6402/).
// Its name is always formed with 0: one file holds the document of all three
// hardware profiles.
#include <string>

namespace tarvolin {

inline constexpr const char* kProfileFileFormat = "$Profile%d";

// The profile file's path (the profile folder is created when missing).
std::string ProfilePath();
// The profile file's title: its name without folder and extension.
std::string ProfileFileTitle();

}  // namespace tarvolin
