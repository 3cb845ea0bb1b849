/*
 * Works out where the program's files and the user's data live and holds one process-wide copy of
 * the answer. BuildAppPaths derives the paths from the executable's location and the environment
 * and creates nothing on disk; EnsureDataFolder is the separate step to run before writing into
 * the data folder. GetAppPaths builds the copy on first use under a mutex, but hands out a
 * reference that outlives the lock, so SetAppPaths belongs at start, before other threads hold
 * that reference.
 */
#include "core/platform/app_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace tarvolin {

namespace {

namespace fs = std::filesystem;

constexpr const char* kLanguageProbe = "Lang0409.ini";
constexpr const char* kInstalledData = "../share/tarvolin";
constexpr const char* kDataFolderName = "NB6402";

// Folds ".." by text alone, without asking the disk: "/usr/bin/../share/tarvolin" becomes
// "/usr/share/tarvolin/". The closing slash lets callers append names as plain strings.
std::string WithSlash(const fs::path& p) {
  std::string s = p.lexically_normal().string();
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

std::string HomeFolder() {
  // An empty HOME counts as unset; the password database comes next and "/" last, so the XDG
  // defaults have a folder to stand on.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

// An XDG base folder: the variable when it holds an absolute path, else the
// default under the home folder.
fs::path XdgFolder(const char* variable, const char* homeRelativeDefault) {
  if (const char* v = std::getenv(variable); v && v[0] == '/') return v;
  return fs::path(HomeFolder()) / homeRelativeDefault;
}

struct PathsHolder {
  std::mutex lock;
  bool set = false;
  AppPaths paths;
};

PathsHolder& Holder() {
  // Constructed on the first call, and the language makes that safe when several threads arrive at
  // once.
  static PathsHolder holder;
  return holder;
}

}  // namespace

AppPaths BuildAppPaths(const std::string& modulePath) {
  AppPaths p;
  const fs::path module(modulePath);
  p.modulePath = modulePath;
  p.executableName = module.filename().string();
  const fs::path exeFolder = module.parent_path();
  std::error_code ec;
  // A language file beside the executable marks that folder as the program folder; otherwise the
  // data is looked for relative to it, as in an installed tree. An error during the test counts as
  // not found instead of throwing.
  p.programFolder = fs::is_regular_file(exeFolder / kLanguageProbe, ec)
                        ? WithSlash(exeFolder)
                        : WithSlash(exeFolder / kInstalledData);
  p.helpFolder = p.programFolder + "Help/";
  p.skinsFolder = p.programFolder + "Skins/";
  p.mainSkinFile = p.skinsFolder + "Main.ini";
  p.profileSkinFile = p.skinsFolder + "Profile.ini";
  p.updateSkinFile = p.skinsFolder + "UpdateDlg.ini";
  p.compositeSkinFile = p.skinsFolder + "Composite.ini";
  p.packageFolder = p.programFolder + "Package";
  p.companionProgram = p.programFolder + "Pelmaris";
  p.dataFolder = WithSlash(XdgFolder("XDG_DATA_HOME", ".local/share") / kDataFolderName);
  p.settingsFile = p.dataFolder + "wskb.ini";
  p.configFolder = WithSlash(XdgFolder("XDG_CONFIG_HOME", ".config"));
  return p;
}

std::string CurrentModulePath() {
  std::error_code ec;
  const auto exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

bool EnsureDataFolder(const AppPaths& paths) {
  std::error_code ec;
  // An existing folder is accepted with the mode it has; the owner-only mode below is for a newly
  // made one.
  if (fs::is_directory(paths.dataFolder, ec)) return true;
  if (!fs::create_directories(paths.dataFolder, ec)) return false;
  fs::permissions(paths.dataFolder, fs::perms::owner_all, ec);
  return true;
}

const AppPaths& GetAppPaths() {
  auto& h = Holder();
  std::lock_guard lock(h.lock);
  if (!h.set) {
    h.paths = BuildAppPaths(CurrentModulePath());
    h.set = true;
  }
  return h.paths;
}

void SetAppPaths(const AppPaths& paths) {
  auto& h = Holder();
  std::lock_guard lock(h.lock);
  h.paths = paths;
  h.set = true;
}

}  // namespace tarvolin
