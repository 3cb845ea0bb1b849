#pragma once
// Language choice and text lookup. Texts come from the language file
// "Lang%04X.ini" in the program folder, sections TEXT, LIGHT and MODE; a missing
// key or file gives "#Error", a key with an empty value gives "".
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvolin {

class CoreEvents;

inline constexpr const char* kMissingText = "#Error";

std::uint32_t GetLanguageId();
void SetLanguageId(std::uint32_t id);
int GetLanguageIndex();  // 0 or 1

std::string LoadLangText(std::string_view key, int languageIndex);   // section TEXT
std::string LoadLightText(std::string_view key, int languageIndex);  // section LIGHT
std::string LoadModeText(std::string_view key, int languageIndex);   // section MODE

// MSG_LANGUAGE to the front end; an index above 3 is sent as 0.
void NotifyLanguage(CoreEvents& events, int languageIndex);

}  // namespace tarvolin
