/*
 * Tells whether the desktop session would start the program and switches that by writing or
 * removing the user's own entry; system entries are read and never changed. AutostartPlacesFor
 * gathers the candidate files once, and the query and the switch both take that result. They share
 * FirstSystemFile and FileEnabled, so they judge a system entry by the same rule.
 */
#include "core/platform/autostart_entry.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "core/platform/atomic_file.h"
#include "core/platform/private_profile.h"

namespace tarvolin {

namespace {

namespace fs = std::filesystem;

constexpr const char* kEntrySection = "Desktop Entry";
constexpr const char* kDefaultConfigDirs = "/etc/xdg";
constexpr const char* kAutostartFolder = "autostart/";
constexpr unsigned kEntryFileMode = 0644;

// A missing key reads as "" and leaves the entry enabled; only the exact texts "true" and "false"
// switch it off.
bool FileEnabled(const std::string& path) {
  const auto value = [&path](const char* key) {
    return ReadPrivateProfileString(kEntrySection, key, "", kProfileBufferShort, path);
  };
  return value("Hidden") != "true" && value("X-GNOME-Autostart-enabled") != "false";
}

// Earlier folders win. The pointer refers into places.systemFiles, so it is good only while that
// vector lives unchanged.
const std::string* FirstSystemFile(const AutostartPlaces& places) {
  for (const std::string& file : places.systemFiles) {
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) return &file;
  }
  return nullptr;
}

std::string EntryText(const std::string& program, bool hidden) {
  std::string text =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Tarvolin\n"
      "Comment=Keeps the Tarvolin keyboard's tray icon at hand; the window opens from the tray\n"
      "Exec=" + DesktopExecArgument(program) + " /Start\n"
      "Icon=tarvolin\n"
      "Terminal=false\n"
      "X-GNOME-Autostart-enabled=true\n";
  if (hidden) text += "Hidden=true\n";
  return text;
}

}  // namespace

AutostartPlaces AutostartPlacesFor(const std::string& configFolder) {
  AutostartPlaces places;
  places.userFile = configFolder + kAutostartFolder + kAutostartFileName;
  const char* dirs = std::getenv("XDG_CONFIG_DIRS");
  std::string_view list = dirs && *dirs ? dirs : kDefaultConfigDirs;
  while (!list.empty()) {
    const auto colon = list.find(':');
    std::string dir(list.substr(0, colon));
    // Advanced before the checks below, or a skipped entry would be looked at forever.
    // "/etc/xdg:rel:/opt/x/" yields files under /etc/xdg/autostart/ and /opt/x/autostart/, and
    // "rel" is dropped.
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    if (dir.empty() || dir.front() != '/') continue;
    if (dir.back() != '/') dir += '/';
    places.systemFiles.push_back(dir + kAutostartFolder + kAutostartFileName);
  }
  return places;
}

bool AutostartEnabled(const AutostartPlaces& places) {
  std::error_code ec;
  // The existence of the user's file settles it: even a disabled one keeps the system entry from
  // being consulted.
  if (fs::exists(places.userFile, ec)) return FileEnabled(places.userFile);
  const std::string* system = FirstSystemFile(places);
  return system && FileEnabled(*system);
}

bool SetAutostart(const AutostartPlaces& places, bool on, const std::string& program) {
  // An entry is one line per key: a path with a line break cannot be written.
  if (program.empty() || program.find_first_of("\r\n") != std::string::npos) return false;
  const std::string* system = FirstSystemFile(places);
  const bool systemStarts = system && FileEnabled(*system);
  std::error_code ec;
  // Without a system entry that starts the program, deleting the user's file is enough. A file
  // that was already missing leaves ec clear and counts as success.
  if (!on && !systemStarts) {
    fs::remove(places.userFile, ec);
    return !ec;
  }
  fs::create_directories(fs::path(places.userFile).parent_path(), ec);
  if (ec) return false;
  // Off gets this far only when a system entry is enabled, and the hidden user entry is then what
  // overrides it.
  return WriteFileAtomically(places.userFile, EntryText(program, !on), kEntryFileMode);
}

std::string DesktopExecArgument(const std::string& program) {
  // Bytes from 0x80 up count as plain, so a UTF-8 path is not quoted for its accents alone.
  const auto plain = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("/._-+,").find(c) != std::string_view::npos || static_cast<unsigned char>(c) >= 0x80;
  };
  // An empty program still has to appear as an argument, hence the quotes.
  bool quote = program.empty();
  for (char c : program) quote = quote || !plain(c);
  if (!quote) return program;
  // Inside quotes '"', '`', '$' and '\' take a backslash; the value itself then
  // doubles every backslash, and '%' is written "%%" (field codes).
  std::string out = "\"";
  for (char c : program) {
    // The character itself is added at the end of the loop body. So a$b becomes "a\\$b", a single
    // backslash becomes four, and a space needs nothing beyond the quotes.
    if (c == '"' || c == '`' || c == '$') out += "\\\\";
    if (c == '\\') out += "\\\\\\";
    if (c == '%') out += '%';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace tarvolin
