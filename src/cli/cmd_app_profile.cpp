// tarvolinctl app-profile: the rules that make the keyboard's hardware profile
// follow the focused application, and what the focus watcher sees. The running
// tarvolin reads the rules from the settings store at each focus change, so a
// change made here takes effect without a restart. No keyboard is needed.
#include <chrono>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/cli_context.h"
#include "cli/terminal_text.h"
#include "core/app/app_profile_rules.h"
#include "focus/dbus_focus_watcher.h"
#include "core/lang/language.h"
#include "focus/focus_backend.h"

namespace tarvolin::cli {

namespace {

// Lets the user view and edit the rules that tie applications to hardware profiles, and see how
// the focused window matches them. The commands that change something share one path: load the
// settings through ReadForChange, alter that copy in memory and hand it to Save, so a refusal
// before Save writes nothing. Listing and showing the current window just read. FocusedIds first
// asks a running tarvolin over the bus and otherwise watches the focus itself. InstallAppProfile
// ties these functions to the parser, and the constant at the end registers it during static
// initialisation.
constexpr int kAppProfileOrder = 45;

// kNoDefaultProfile is a marker and not a profile number, so it is shown as "none", the same word
// that RunDefault takes as input.
std::string ProfileText(int profile) {
  return profile == kNoDefaultProfile ? "none" : std::to_string(profile);
}

// The stored settings, or nothing (and a message) when the stored rules cannot be
// read: a change written over them would lose what the user wrote.
std::optional<AppProfileSettings> ReadForChange(CliContext& ctx) {
  // The reader hands back settings even when it reports an error, and RunList relies on that. The
  // error therefore has to be tested by itself; the returned value alone would look usable.
  std::optional<std::string> error;
  auto settings = ReadAppProfileSettings(&error);
  if (error) {
    Fail(ctx, "the stored application rules cannot be read (" + PrintableText(*error) +
                  "); nothing was changed. Mend or remove the Rules line in section [" + kAppProfilesSection +
                  "] of ~/.config/tarvolin/Tarvolin_Morlent.ini");
    return std::nullopt;
  }
  return settings;
}

// Last step of a change. `done` is printed after the write has succeeded, so the line on stdout
// confirms it. The whole settings object is handed over, not just the altered field, which is why
// callers must start from what ReadForChange gave them.
void Save(CliContext& ctx, const AppProfileSettings& settings, const std::string& done) {
  if (!WriteAppProfileSettings(settings)) return Fail(ctx, "could not write the settings store; nothing was changed");
  std::cout << done << '\n';
}

void RunList(CliContext& ctx) {
  // Unlike the changing commands, listing goes on after a read error: the rules that could be read
  // are shown, and the Fail at the end still sets the exit status.
  std::optional<std::string> error;
  const auto settings = ReadAppProfileSettings(&error);
  if (ctx.json) {
    nlohmann::json rules = nlohmann::json::array();
    for (const auto& rule : settings.rules) rules.push_back({{"app", rule.appId}, {"profile", rule.profile}});
    nlohmann::json out = {{"enabled", settings.enabled},
                          {"trayNotice", settings.trayNotice},
                          {"defaultProfile", nullptr},
                          {"rules", rules}};
    // The key is present either way. It stays null when there is no default, so a script does not
    // meet the internal marker value.
    if (settings.defaultProfile != kNoDefaultProfile) out["defaultProfile"] = settings.defaultProfile;
    if (error) out["error"] = *error;
    // The replace handler puts U+FFFD in place of invalid UTF-8. With the library's default
    // handler, dump would throw on an application id or error text that holds such bytes.
    std::cout << out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  } else {
    std::cout << "following the focused application: " << (settings.enabled ? "on" : "off") << '\n'
              << "default profile: " << ProfileText(settings.defaultProfile)
              << (settings.defaultProfile == kNoDefaultProfile ? " (other applications leave the profile alone)" : "")
              << '\n'
              << "tray notice on each switch: " << (settings.trayNotice ? "on" : "off") << '\n';
    if (settings.rules.empty()) std::cout << "no rules\n";
    for (std::size_t i = 0; i < settings.rules.size(); ++i) {
      // Numbering starts at 1 here and in RunCurrent, so the rule number printed there can be
      // looked up in this list.
      std::cout << i + 1 << ". " << PrintableText(settings.rules[i].appId) << " -> profile "
                << settings.rules[i].profile << '\n';
    }
  }
  // In JSON mode the error appears twice, inside the object on stdout and here on stderr, because
  // it takes Fail to make the exit status nonzero.
  if (error) Fail(ctx, "the stored rules stop at " + PrintableText(*error));
}

void RunAdd(CliContext& ctx, const std::string& app, int profile) {
  // Checked before the store is read, so a malformed id gives the usage status even when the
  // stored rules are unreadable.
  if (const auto problem = AppIdProblem(app)) return Fail(ctx, *problem, kExitUsage);
  auto settings = ReadForChange(ctx);
  if (!settings) return;
  // A false result is reported as a full list. The altered copy is then dropped without a write,
  // so the stored rules stay as they were.
  if (!SetAppProfileRule(settings->rules, app, profile)) {
    return Fail(ctx, "there are already " + std::to_string(kMaxAppProfileRules) + " rules; remove one first");
  }
  Save(ctx, *settings, PrintableText(app) + " -> profile " + std::to_string(profile) +
                           (settings->enabled ? "" : " (following is off: 'tarvolinctl app-profile on')"));
}

void RunRemove(CliContext& ctx, const std::string& app) {
  auto settings = ReadForChange(ctx);
  if (!settings) return;
  if (!RemoveAppProfileRule(settings->rules, app)) return Fail(ctx, "no rule for " + PrintableText(app));
  Save(ctx, *settings, "removed the rule for " + PrintableText(app));
}

void RunDefault(CliContext& ctx, const std::string& value) {
  int profile = kNoDefaultProfile;
  if (value != "none") {
    // One character from '0' to '2' is accepted, so "1" becomes 1 by subtracting '0', while "",
    // "3", "01" and "-1" are refused. The option has no range check in the parser because it also
    // takes the word none.
    if (value.size() != 1 || value[0] < '0' || value[0] > '2') {
      return Fail(ctx, "the default profile is 0, 1, 2 or none, not '" + PrintableText(value) + "'", kExitUsage);
    }
    profile = value[0] - '0';
  }
  auto settings = ReadForChange(ctx);
  if (!settings) return;
  settings->defaultProfile = profile;
  Save(ctx, *settings, "default profile: " + ProfileText(profile));
}

void RunNotice(CliContext& ctx, const std::string& value) {
  auto settings = ReadForChange(ctx);
  if (!settings) return;
  // The parser lets through just "on" and "off", so whatever is not "on" can be taken as off.
  settings->trayNotice = value == "on";
  Save(ctx, *settings, "tray notice on each switch: " + value);
}

void RunSwitch(CliContext& ctx, bool on) {
  auto settings = ReadForChange(ctx);
  if (!settings) return;
  settings->enabled = on;
  Save(ctx, *settings, std::string("following the focused application: ") + (on ? "on" : "off"));
}

// On KDE Plasma and GNOME Shell a script reports to whichever program owns the
// bus name: a running tarvolin is asked what it heard; otherwise this command
// listens itself until the script reports a change of window.
constexpr int kListenMs = 10000;

// On success `backend` describes the source of the answer for the printed text. An empty optional
// means a failure already reported through Fail; an empty vector means the focus could be seen and
// no window has it. RunCurrent treats the two differently.
std::optional<std::vector<std::string>> FocusedIds(CliContext& ctx, std::string& backend) {
  const auto session = focus::SessionInfo::FromEnvironment();
  if (const char* sender = focus::DbusSender(session)) {
    focus::FocusWords why;
    // Separates two kinds of missing answer: a running tarvolin that has heard nothing ends the
    // command, while no running tarvolin lets it go on and listen for itself.
    bool running = false;
    if (auto ids = focus::AskDbusFocusOwner(why, &running)) {
      backend = std::string(sender) + ", as the running tarvolin heard it";
      return ids;
    }
    // The running tarvolin holds the name, so this command cannot listen itself;
    // having heard nothing, the script is most likely off.
    if (running) {
      Fail(ctx, "cannot see the focused window: " + focus::FocusText(why, GetLanguageIndex()) + "; " +
                    focus::FocusText(focus::DbusSenderHint(sender), GetLanguageIndex()));
      return std::nullopt;
    }
  }
  const auto opened = focus::OpenFocusWatcher(session);
  if (!opened.watcher) {
    std::string text = "cannot see the focused window: " + focus::FocusText(opened.problem, GetLanguageIndex());
    if (!opened.hint.Empty()) text += "; " + focus::FocusText(opened.hint, GetLanguageIndex());
    Fail(ctx, text);
    return std::nullopt;
  }
  backend = opened.watcher->Backend();
  // A watcher that opened but still carries a hint has to hear a report first, so its ids are not
  // used before a change has been counted. Without a hint the current ids are taken at once.
  if (!opened.hint.Empty()) {
    std::cerr << "listening for the " << backend << " for " << kListenMs / 1000
              << " seconds: switch to the application now\n";
    // A fixed end time keeps the total wait near ten seconds however often the loop wakes up
    // without a change, and the steady clock does not jump when the system time is set.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kListenMs);
    while (opened.watcher->Changes() == 0 && std::chrono::steady_clock::now() < until) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      // The cast above drops fractions, so with 0.4 ms left the count is 0; adding one makes the
      // call wait 1 ms instead of returning at once and spinning until the end time.
      if (!focus::WaitAndDispatch(*opened.watcher, static_cast<int>(left.count()) + 1)) break;
    }
    // Also reached when WaitAndDispatch ended the loop early. The number of changes, not the way
    // the loop ended, decides whether there is anything to show.
    if (opened.watcher->Changes() == 0) {
      Fail(ctx, "nothing came from the " + backend + ": " + focus::FocusText(opened.hint, GetLanguageIndex()));
      return std::nullopt;
    }
  }
  return opened.watcher->Current().ids;
}

void RunCurrent(CliContext& ctx) {
  std::string backend;
  const auto ids = FocusedIds(ctx, backend);
  if (!ids) return;
  if (ids->empty()) {
    std::cout << "no window has the focus (" << backend << ")\n";
    return;
  }
  std::cout << "application ids of the focused window (" << backend << "):";
  for (const auto& id : *ids) std::cout << ' ' << PrintableText(id);
  std::cout << '\n';
  const auto settings = ReadAppProfileSettings();
  // The result is an optional index into settings.rules, so index 0 is a match as well and is
  // printed as rule 1.
  if (const auto rule = MatchAppProfileRule(settings.rules, *ids)) {
    std::cout << "rule " << *rule + 1 << ": " << PrintableText(settings.rules[*rule].appId) << " -> profile "
              << settings.rules[*rule].profile << '\n';
  } else {
    std::cout << "no rule; default profile: " << ProfileText(settings.defaultProfile) << '\n';
  }
  if (!settings.enabled) std::cout << "following the focused application is off\n";
}

void InstallAppProfile(CLI::App& app, CliContext& ctx) {
  auto* group = app.add_subcommand("app-profile",
                                   "Rules that switch the hardware profile with the focused application");
  // Exactly one subcommand must follow, so plain "app-profile" is a usage error.
  group->require_subcommand(1);

  auto* list = group->add_subcommand("list", "Show the rules, the default profile and whether they are on");
  AddJsonFlag(*list, ctx);
  list->callback([&ctx] { RunList(ctx); });

  struct AddArgs {
    std::string app;
    int profile = 0;
  };
  // The parser fills in the values after this function has returned, so they live on the heap and
  // the callback's copy of the pointer keeps them alive. The other options below work the same
  // way. `ctx` is captured by reference and must outlive the parsing.
  auto addArgs = std::make_shared<AddArgs>();
  auto* add = group->add_subcommand("add", "Switch to PROFILE (0..2) when APP has the focus; an existing "
                                           "rule for APP is changed in place");
  add->add_option("APP", addArgs->app, "Application id, as 'app-profile current' shows it")->required();
  // RunAdd does not check the range again; it relies on this validator.
  add->add_option("PROFILE", addArgs->profile, "Hardware profile 0, 1 or 2")->required()->check(CLI::Range(0, 2));
  add->callback([addArgs, &ctx] { RunAdd(ctx, addArgs->app, addArgs->profile); });

  auto removeApp = std::make_shared<std::string>();
  auto* remove = group->add_subcommand("remove", "Remove the rule for APP");
  remove->add_option("APP", *removeApp, "Application id of the rule (case does not matter)")->required();
  remove->callback([removeApp, &ctx] { RunRemove(ctx, *removeApp); });

  auto defaultValue = std::make_shared<std::string>();
  auto* def = group->add_subcommand("default", "Profile for applications without a rule, or none to leave "
                                               "the profile alone");
  def->add_option("PROFILE", *defaultValue, "0, 1, 2 or none")->required();
  def->callback([defaultValue, &ctx] { RunDefault(ctx, *defaultValue); });

  group->add_subcommand("on", "Let the running tarvolin follow the focused application")->callback([&ctx] {
    RunSwitch(ctx, true);
  });
  group->add_subcommand("off", "Stop following the focused application")->callback([&ctx] {
    RunSwitch(ctx, false);
  });
  auto noticeValue = std::make_shared<std::string>();
  auto* notice = group->add_subcommand("notice", "Show a tray notice on each switch (on) or not (off)");
  notice->add_option("STATE", *noticeValue, "on or off")->required()->check(CLI::IsMember({"on", "off"}));
  notice->callback([noticeValue, &ctx] { RunNotice(ctx, *noticeValue); });
  group->add_subcommand("current", "Print the focused window's application ids and the rule they match")
      ->callback([&ctx] { RunCurrent(ctx); });
}

const bool appProfileCommandsRegistered = RegisterCommands(kAppProfileOrder, &InstallAppProfile);

}  // namespace

}  // namespace tarvolin::cli
