// tarvolinctl macro list / show / add / delete: the keyboard's macros.
#include <fmt/format.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/cli_context.h"
#include "cli/config_session.h"
#include "core/exchange/macro_args.h"
#include "cli/terminal_text.h"
#include "core/document/document_keys.h"
#include "core/document/document_state.h"
#include "core/keys/key_assignment.h"
#include "core/keys/key_names.h"
#include "core/lang/language.h"
#include "core/lang/safe_format.h"
#include "core/platform/utf16_text.h"

namespace tarvolin::cli {

namespace {

struct MacroAddOptions {
  std::string name;
  std::string actions;
  int cycles = 1;
};

struct MacroDeleteOptions {
  int id = 0;
  bool force = false;
};

// "actionCount" is present in both forms, so the list can show a macro's size without carrying its
// actions. Any state other than kMacroRelease is reported as "down".
nlohmann::json MacroJson(const MacroRecord& m, bool withActions, int languageIndex) {
  nlohmann::json j = {{"id", m.id}, {"name", Utf8OfUtf16(m.name)}, {"cycles", m.cycles},
                      {"actionCount", m.actions.size()}};
  if (!withActions) return j;
  j["actions"] = nlohmann::json::array();
  for (const auto& a : m.actions) {
    j["actions"].push_back({{"key", a.key},
                            {"keyName", KeyName(a.key, languageIndex)},
                            {"state", a.state == kMacroRelease ? "up" : "down"},
                            {"delay", a.delay}});
  }
  return j;
}

void RunMacroList(CliContext& ctx) {
  ConfigSession session;
  if (!OpenAndLoad(ctx, session)) return;
  const int language = GetLanguageIndex();
  // Held to the end of the function because `macros` refers to the shared working document and is
  // not a copy.
  std::scoped_lock lock(DocumentLock());
  const auto& macros = WorkingDocument().macros;
  if (ctx.json) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& m : macros) out.push_back(MacroJson(m, false, language));
    std::cout << out.dump(2) << '\n';
    return;
  }
  std::cout << fmt::format("{:>3}  {:>6}  {:>7}  {}\n", "ID", "CYCLES", "ACTIONS", "NAME");
  for (const auto& m : macros) {
    // Names go through PrintableText only on their way to the terminal; the JSON form needs no
    // such step, since dump() escapes control characters itself.
    std::cout << fmt::format("{:>3}  {:>6}  {:>7}  {}\n", m.id, m.cycles, m.actions.size(), PrintableText(Utf8OfUtf16(m.name)));
  }
}

void RunMacroShow(int id, CliContext& ctx) {
  ConfigSession session;
  if (!OpenAndLoad(ctx, session)) return;
  const int language = GetLanguageIndex();
  std::scoped_lock lock(DocumentLock());
  // The pointer leads into the working document, so it may be used only while the lock above is
  // held.
  const MacroRecord* m = FindMacroById(WorkingDocument(), static_cast<std::uint32_t>(id));
  if (!m) return Fail(ctx, fmt::format("the keyboard has no macro {} (see 'tarvolinctl macro list')", id));
  if (ctx.json) {
    std::cout << MacroJson(*m, true, language).dump(2) << '\n';
    return;
  }
  std::cout << fmt::format("macro {}: {}\ncycles: {}\nactions: {}\n", m->id, PrintableText(Utf8OfUtf16(m->name)), m->cycles,
                           m->actions.size());
  // Actions are numbered from 1 in the output.
  for (std::size_t i = 0; i < m->actions.size(); ++i) {
    const auto& a = m->actions[i];
    std::cout << fmt::format("{:>5}  {:<28} {}\n", i + 1, FormatMacroAction(a), KeyName(a.key, language));
  }
}

void RunMacroAdd(const MacroAddOptions& opt, CliContext& ctx) {
  const int language = GetLanguageIndex();
  // An explicitly empty argument ("") can satisfy required(), so it is caught here. The name and
  // the actions are checked before the session is opened, and a usage error therefore never
  // reaches the keyboard.
  if (opt.name.empty()) return Fail(ctx, "the macro needs a name", kExitUsage);
  std::string error;
  const auto actions = ParseMacroActions(opt.actions, language, error);
  if (!actions) return Fail(ctx, error, kExitUsage);
  if (actions->empty()) return Fail(ctx, "the macro needs at least one action (--actions)", kExitUsage);

  ConfigSession session;
  if (!OpenAndLoad(ctx, session)) return;
  std::uint16_t id = 0;
  {
    // The lock covers only the change to the document and is released at the end of this block,
    // before ApplySession runs.
    std::scoped_lock lock(DocumentLock());
    Document& doc = WorkingDocument();
    if (doc.macros.size() >= kMaxMacros) {
      return Fail(ctx, FormatWithNumber(LoadLangText("MACRO_ERR_MAX", language), static_cast<long long>(kMaxMacros)));
    }
    // The change is built on a copy, so doc.macros stays untouched until ReplaceMacroList is given
    // the complete list.
    std::vector<MacroRecord> list = doc.macros;
    MacroRecord macro = NewMacroRecord(CutMacroName(Utf16OfUtf8(opt.name)), list);
    macro.cycles = ClampMacroCycles(opt.cycles);
    // Copied, not moved, because KeysLeftDown reads the same actions again after the upload.
    macro.actions = *actions;
    // Taken before the record is moved into the list; the messages below need it.
    id = macro.id;
    list.push_back(std::move(macro));
    if (ReplaceMacroList(doc, std::move(list)) < 0) return Fail(ctx, "the macro list could not be stored");
    // Reached only when the new list was accepted; ApplySession follows once the lock is gone.
    session.host.EnableApply();
  }
  // The other profiles' pages may name macros too: all three go out with the list.
  if (!ApplySession(ctx, session, UploadScope::kAllProfiles)) return;
  std::cout << "added macro " << id << '\n';
  // By now the macro is on the keyboard, so this is a warning and not a failure, and it goes to
  // stderr to keep stdout to the result. A macro made only of a key's "down" action, with no "up"
  // for it, is the simplest case that triggers it.
  for (const std::uint16_t key : KeysLeftDown(*actions)) {
    std::cerr << fmt::format("tarvolinctl: warning: macro {} presses {} and never releases it; the key stays held "
                             "down on the computer after the macro\n",
                             id, KeyName(key, language));
  }
}

void RunMacroDelete(const MacroDeleteOptions& opt, CliContext& ctx) {
  ConfigSession session;
  if (!OpenAndLoad(ctx, session)) return;
  {
    std::scoped_lock lock(DocumentLock());
    Document& doc = WorkingDocument();
    const auto id = static_cast<std::uint32_t>(opt.id);
    // Without this test an unknown id would erase nothing from the list and still be reported as
    // deleted.
    if (!FindMacroById(doc, id)) {
      return Fail(ctx, fmt::format("the keyboard has no macro {} (see 'tarvolinctl macro list')", opt.id));
    }
    // Keys that play the macro block the deletion unless --force is given. Nothing in this
    // function changes those keys directly; it only hands the shortened list to ReplaceMacroList.
    if (MacroUsedByKeys(doc, id) && !opt.force) {
      return Fail(ctx, fmt::format("macro {} is assigned to keys; --force deletes it and sets those keys to their "
                                   "default",
                                   opt.id));
    }
    std::vector<MacroRecord> list = doc.macros;
    std::erase_if(list, [&](const MacroRecord& m) { return m.id == id; });
    if (ReplaceMacroList(doc, std::move(list)) < 0) return Fail(ctx, "the macro list could not be stored");
    session.host.EnableApply();
  }
  // The remaining macros move up: every profile's page is written again.
  if (!ApplySession(ctx, session, UploadScope::kAllProfiles)) return;
  // Prints the id as the user gave it, which is the one the macro had before the list was
  // rewritten.
  std::cout << "deleted macro " << opt.id << '\n';
}

// Each subcommand's options are written into a shared object that its callback also owns, so the
// values outlive this function and are there when CLI11 runs the callback after parsing.
void InstallMacro(CLI::App& app, CliContext& ctx) {
  auto* macro = app.add_subcommand("macro", "List, show, add and delete the keyboard's macros");
  macro->require_subcommand(1);

  auto* list = macro->add_subcommand("list", "List the macros: identifier, cycles, actions, name");
  AddJsonFlag(*list, ctx);
  list->callback([&ctx] { RunMacroList(ctx); });

  auto showId = std::make_shared<int>(0);
  auto* show = macro->add_subcommand("show", "Show one macro with its actions");
  show->add_option("id", *showId, "Macro identifier, 1..100")->required()->check(CLI::Range(1, 100));
  AddJsonFlag(*show, ctx);
  show->callback([showId, &ctx] { RunMacroShow(*showId, ctx); });

  auto add = std::make_shared<MacroAddOptions>();
  auto* addCmd = macro->add_subcommand("add", "Add a macro and write the macros to the keyboard");
  addCmd->add_option("name", add->name, "Name of the macro (at most 249 characters are kept)")->required();
  addCmd->add_option("--actions", add->actions,
                     "Actions KEY:down:DELAY,KEY:up:DELAY,... (delay in ms before the action, 0..40000)")
      ->required();
  // Optional; when it is absent the macro plays once, from the default in MacroAddOptions.
  addCmd->add_option("--cycles", add->cycles, "Times the macro plays per press, 1..255")
      ->check(CLI::Range(kMinMacroCycles, kMaxMacroCycles));
  addCmd->callback([add, &ctx] { RunMacroAdd(*add, ctx); });

  auto del = std::make_shared<MacroDeleteOptions>();
  auto* delCmd = macro->add_subcommand("delete", "Delete a macro and write the macros to the keyboard");
  delCmd->add_option("id", del->id, "Macro identifier, 1..100")->required()->check(CLI::Range(1, 100));
  delCmd->add_flag("--force", del->force, "Delete it even when keys play it (they become default)");
  delCmd->callback([del, &ctx] { RunMacroDelete(*del, ctx); });
}

const bool registered = RegisterCommands(42, &InstallMacro);

}  // namespace

}  // namespace tarvolin::cli
