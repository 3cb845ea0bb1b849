#pragma once
// Rules that make the keyboard's hardware profile follow the focused application:
// an ordered list of "application id -> profile 0..2", a default profile (or none:
// leave the profile alone), an on/off switch (off until the user turns it on) and
// whether the tray shows a notice on each switch (off by default).
//
// Kept in the profile store, section APP_PROFILES:
//   Enabled=dword:0000000N   TrayNotice=dword:0000000N
//   DefaultProfile=dword:0000000N   (0..2; anything else, or missing, is none)
//   Rules="P:ID<TAB>P:ID..."        (P the profile digit, ID the application id)
// The list is one value so that a change is one atomic file write: a rule list
// is never half written.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvolin {

inline constexpr const char* kAppProfilesSection = "APP_PROFILES";
inline constexpr int kNoDefaultProfile = -1;
inline constexpr std::size_t kMaxAppIdLength = 255;
inline constexpr std::size_t kMaxAppProfileRules = 100;

struct AppProfileRule {
  std::string appId;
  int profile = 0;  // 0..2
  bool operator==(const AppProfileRule&) const = default;
};

struct AppProfileSettings {
  bool enabled = false;
  bool trayNotice = false;
  int defaultProfile = kNoDefaultProfile;  // 0..2 or kNoDefaultProfile
  std::vector<AppProfileRule> rules;       // first match wins
  bool operator==(const AppProfileSettings&) const = default;
};

// Why an application id cannot be a rule's id, or nothing when it can: it must be
// non-empty, at most kMaxAppIdLength bytes, UTF-8 text without control characters
// and without blanks at either end.
std::optional<std::string> AppIdProblem(std::string_view appId);

// The stored form of the list and back. Parsing stops at the first entry that
// cannot be read and says which one and why; the caller then keeps the store as
// it is.
std::string FormatAppProfileRules(const std::vector<AppProfileRule>& rules);
struct ParsedAppProfileRules {
  std::vector<AppProfileRule> rules;
  std::optional<std::string> error;  // set: `rules` holds the entries before the bad one
};
ParsedAppProfileRules ParseAppProfileRules(std::string_view text);

// Reads the settings; `error` says what in the stored rules could not be read.
AppProfileSettings ReadAppProfileSettings(std::optional<std::string>* error = nullptr);
// Writes all four values; false when the store refuses one (or the settings are
// out of range: a profile outside 0..2, a bad id, too many rules).
bool WriteAppProfileSettings(const AppProfileSettings& settings);

// The index of the first rule whose id equals one of `ids` (ignoring case), or
// nothing.
std::optional<std::size_t> MatchAppProfileRule(const std::vector<AppProfileRule>& rules,
                                               const std::vector<std::string>& ids);

// Adds a rule or, when one for the same id (ignoring case) exists, changes its
// profile in place (the order stays). False when the list is full.
bool SetAppProfileRule(std::vector<AppProfileRule>& rules, std::string_view appId, int profile);
// Removes the rule for `appId` (ignoring case); false when there was none.
bool RemoveAppProfileRule(std::vector<AppProfileRule>& rules, std::string_view appId);

}  // namespace tarvolin
