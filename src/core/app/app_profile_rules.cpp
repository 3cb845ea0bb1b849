/*
 * Converts the rules that tie application ids to hardware profiles between a list and one settings
 * string, such as "1:editor" and "2:game" joined by a tab. Reading parses that string, and writing
 * checks the whole settings before it formats them. MatchAppProfileRule decides, ignoring case,
 * whether two ids are the same, and parsing, setting and removing all rely on it to keep one rule
 * per id.
 */
#include "core/app/app_profile_rules.h"

#include <algorithm>

#include "core/app/app_settings.h"
#include "core/common/ascii_case.h"
#include "core/keys/key_assignment.h"
#include "core/platform/utf16_text.h"

namespace tarvolin {

namespace {

// Part of the stored format: with another separator or mark, rules already saved would no longer
// parse.
constexpr char kRuleSeparator = '\t';
constexpr char kProfileMark = ':';
constexpr const char* kEnabledName = "Enabled";
constexpr const char* kTrayNoticeName = "TrayNotice";
constexpr const char* kDefaultName = "DefaultProfile";
constexpr const char* kRulesName = "Rules";

bool IsProfile(int profile) { return profile >= 0 && profile < kHardwareProfileCount; }

}  // namespace

std::optional<std::string> AppIdProblem(std::string_view appId) {
  if (appId.empty()) return "an application id cannot be empty";
  if (appId.size() > kMaxAppIdLength) {
    return "an application id is at most " + std::to_string(kMaxAppIdLength) + " bytes long";
  }
  // A tab inside an id would split the rule in two when it is read back. A colon does no harm,
  // because the parser looks for the mark only in the second place.
  if (std::any_of(appId.begin(), appId.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
    return "an application id holds no control characters (tabs, line breaks)";
  }
  if (appId.front() == ' ' || appId.back() == ' ') return "an application id has no blanks at either end";
  // UTF-16 has no form for malformed bytes, so such an id does not come back the same.
  if (Utf8OfUtf16(Utf16OfUtf8(appId)) != appId) return "an application id must be UTF-8 text";
  return std::nullopt;
}

// Checks nothing itself: the profile must be a single digit, which WriteAppProfileSettings makes
// sure of before calling.
std::string FormatAppProfileRules(const std::vector<AppProfileRule>& rules) {
  std::string text;
  for (const auto& rule : rules) {
    if (!text.empty()) text += kRuleSeparator;
    text += static_cast<char>('0' + rule.profile);
    text += kProfileMark;
    text += rule.appId;
  }
  return text;
}

// Stops at the first bad entry and returns the rules accepted before it together with the error.
// Empty text gives no rules and no error.
ParsedAppProfileRules ParseAppProfileRules(std::string_view text) {
  ParsedAppProfileRules parsed;
  std::size_t number = 0;
  while (!text.empty()) {
    ++number;
    const auto end = text.find(kRuleSeparator);
    const std::string_view entry = text.substr(0, end);
    // After the last entry the view becomes empty and the loop ends, also when the text closes
    // with a tab. Two tabs in a row give an empty entry, which is refused below.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const auto fail = [&](const std::string& why) {
      parsed.error = "rule " + std::to_string(number) + " (\"" + std::string(entry) + "\"): " + why;
      return parsed;
    };
    if (parsed.rules.size() == kMaxAppProfileRules) {
      return fail("more than " + std::to_string(kMaxAppProfileRules) + " rules");
    }
    // The size is tested first because entry[1] must exist. A character other than a digit gives a
    // difference outside 0..9, which IsProfile refuses.
    if (entry.size() < 2 || entry[1] != kProfileMark || !IsProfile(entry[0] - '0')) {
      return fail("not a profile 0..2, a colon and an application id");
    }
    const std::string_view id = entry.substr(2);
    if (const auto problem = AppIdProblem(id)) return fail(*problem);
    if (MatchAppProfileRule(parsed.rules, {std::string(id)})) return fail("a second rule for the same id");
    parsed.rules.push_back({std::string(id), entry[0] - '0'});
  }
  return parsed;
}

// Missing or unusable values fall back to defaults: a switch is on only if stored as 1, and a
// default profile out of range becomes kNoDefaultProfile. With a faulty rule the ones before it
// are still returned; `error` may be null.
AppProfileSettings ReadAppProfileSettings(std::optional<std::string>* error) {
  AppProfileSettings settings;
  settings.enabled = GetProfileInt(kAppProfilesSection, kEnabledName, 0) == 1;
  settings.trayNotice = GetProfileInt(kAppProfilesSection, kTrayNoticeName, 0) == 1;
  const int def = GetProfileInt(kAppProfilesSection, kDefaultName, kNoDefaultProfile);
  settings.defaultProfile = IsProfile(def) ? def : kNoDefaultProfile;
  auto parsed = ParseAppProfileRules(GetProfileString(kAppProfilesSection, kRulesName));
  settings.rules = std::move(parsed.rules);
  if (error) *error = std::move(parsed.error);
  return settings;
}

// All checks come before the first write, so invalid settings leave the store as it was. The
// writes stop at the first failure, and the Enabled switch is stored last, after everything it
// depends on.
bool WriteAppProfileSettings(const AppProfileSettings& settings) {
  if (settings.defaultProfile != kNoDefaultProfile && !IsProfile(settings.defaultProfile)) return false;
  if (settings.rules.size() > kMaxAppProfileRules) return false;
  for (const auto& rule : settings.rules) {
    if (!IsProfile(rule.profile) || AppIdProblem(rule.appId)) return false;
  }
  // The rules first: a store that refuses them keeps the switch as it was.
  return WriteProfileString(kAppProfilesSection, kRulesName, FormatAppProfileRules(settings.rules)) &&
         WriteProfileInt(kAppProfilesSection, kDefaultName, settings.defaultProfile) &&
         WriteProfileInt(kAppProfilesSection, kTrayNoticeName, settings.trayNotice ? 1 : 0) &&
         WriteProfileInt(kAppProfilesSection, kEnabledName, settings.enabled ? 1 : 0);
}

std::optional<std::size_t> MatchAppProfileRule(const std::vector<AppProfileRule>& rules,
                                               const std::vector<std::string>& ids) {
  // The rules form the outer loop, so the earliest rule wins whatever the order of the ids: rules
  // for a and b with the ids {b, a} give index 0.
  for (std::size_t i = 0; i < rules.size(); ++i) {
    for (const auto& id : ids) {
      if (EqualNoCase(rules[i].appId, id)) return i;
    }
  }
  return std::nullopt;
}

// An existing rule keeps its place and the spelling of its id, and can be changed even when the
// list is full. Neither argument is checked here; WriteAppProfileSettings refuses bad ones.
bool SetAppProfileRule(std::vector<AppProfileRule>& rules, std::string_view appId, int profile) {
  if (const auto index = MatchAppProfileRule(rules, {std::string(appId)})) {
    rules[*index].profile = profile;
    return true;
  }
  if (rules.size() >= kMaxAppProfileRules) return false;
  rules.push_back({std::string(appId), profile});
  return true;
}

bool RemoveAppProfileRule(std::vector<AppProfileRule>& rules, std::string_view appId) {
  const auto index = MatchAppProfileRule(rules, {std::string(appId)});
  if (!index) return false;
  // Later rules move down by one, so an index obtained before this call may no longer fit.
  rules.erase(rules.begin() + static_cast<std::ptrdiff_t>(*index));
  return true;
}

}  // namespace tarvolin
