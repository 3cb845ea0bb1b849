/*
 * Turns the program arguments into start switches, keeping their order and repeats, because the
 * start sequence acts on them one after another.
 */
#include "core/app/command_line.h"

#include <string_view>

namespace tarvolin {

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folds ASCII letters only, independent of the locale: 'K' (75) becomes 'k' (107).
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::vector<StartSwitch> ParseStartSwitches(const std::vector<std::string>& args) {
  std::vector<StartSwitch> switches;
  for (const auto& arg : args) {
    if (EqualsNoCase(arg, "/Kill")) switches.push_back(StartSwitch::kKill);
    if (EqualsNoCase(arg, "/Start")) switches.push_back(StartSwitch::kStart);
  }
  return switches;
}

}  // namespace tarvolin
