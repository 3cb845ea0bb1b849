#pragma once
// The absolute paths the application builds once at start from the location of its
// executable, plus the per-user folders of XDG. Folder members end with '/'.
#include <string>

namespace tarvolin {

struct AppPaths {
  std::string modulePath;        // full path of the running executable
  std::string executableName;    // file name of the running executable
  std::string programFolder;     // where skins, language files and help live
  std::string helpFolder;        // programFolder + "Help/"
  std::string skinsFolder;       // programFolder + "Skins/"
  std::string mainSkinFile;      // skinsFolder + "Main.ini"
  std::string profileSkinFile;   // skinsFolder + "Profile.ini"
  std::string updateSkinFile;    // skinsFolder + "UpdateDlg.ini"
  std::string compositeSkinFile; // skinsFolder + "Composite.ini"
  std::string packageFolder;     // programFolder + "Package" (no trailing '/')
  std::string companionProgram;  // programFolder + "Pelmaris"
  std::string dataFolder;        // $XDG_DATA_HOME/NB6402/ : profile folder
  std::string settingsFile;      // dataFolder + "wskb.ini"
  std::string configFolder;      // $XDG_CONFIG_HOME/ : settings store
};

// Builds every member from the executable's path and the environment.
AppPaths BuildAppPaths(const std::string& modulePath);
// Path of the running executable (/proc/self/exe).
std::string CurrentModulePath();
// Creates dataFolder (mode 0700) when it is missing; false when it cannot be made.
bool EnsureDataFolder(const AppPaths& paths);

// The process-wide copy, set once at start (tests set their own); built from the
// running executable on first use when nobody has set it.
const AppPaths& GetAppPaths();
void SetAppPaths(const AppPaths& paths);

}  // namespace tarvolin
