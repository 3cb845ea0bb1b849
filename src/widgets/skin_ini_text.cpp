/*
 * Shares one decoded copy of a skin INI file among lookups for as long as somebody holds it.
 * HoldSkinIni registers the copy by a weak pointer, and ReadSkinIniString uses it while that
 * pointer can still be locked, otherwise reading the file.
 */
#include "widgets/skin_ini_text.h"

#include <map>

#include "core/platform/atomic_file.h"
#include "core/platform/ini_text.h"
#include "core/platform/private_profile.h"

namespace tarvolin {

namespace {

std::map<std::string, std::weak_ptr<const SkinIniText>>& Held() {
  // Never destroyed: holders may outlive static destruction order.
  static auto* held = new std::map<std::string, std::weak_ptr<const SkinIniText>>;
  return *held;
}

}  // namespace

std::shared_ptr<const SkinIniText> HoldSkinIni(const std::string& path) {
  auto ini = std::make_shared<SkinIniText>();
  ini->path = path;
  if (const auto bytes = ReadWholeFile(path)) ini->text = DecodeIniBytes(*bytes).text;
  auto& held = Held();
  std::erase_if(held, [](const auto& entry) { return entry.second.expired(); });
  // Replaces an older hold of the same path, whose holders keep their text though lookups no
  // longer use it.
  held[path] = ini;
  return ini;
}

std::string ReadSkinIniString(const std::string& path, std::string_view section, std::string_view key,
                              std::string_view defaultValue, std::size_t capacity) {
  const auto& held = Held();
  const auto found = held.find(path);
  if (found != held.end()) {
    if (const auto ini = found->second.lock()) {
      // A file that could not be read is passed on as null, not tried again while held.
      return ProfileStringFromText(ini->text ? &*ini->text : nullptr, section, key, defaultValue, capacity);
    }
  }
  return ReadPrivateProfileString(section, key, defaultValue, capacity, path);
}

}  // namespace tarvolin
