// tarvolinctl key show / key set: what the keys of a hardware profile do, shown
// with the captions of the main window, and changing one key on the keyboard.
#include <iostream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_context.h"
#include "cli/config_session.h"
#include "cli/device_access.h"
#include "core/exchange/key_action_args.h"
#include "core/exchange/key_args.h"
#include "cli/terminal_text.h"
#include "core/document/document_keys.h"
#include "core/document/document_state.h"
#include "core/document/key_assignment_caption.h"
#include "core/keys/key_lists.h"
#include "core/keys/key_map.h"
#include "core/lang/language.h"

namespace tarvolin::cli {

namespace {

struct KeyShowOptions {
  std::optional<int> profile;
  std::string key;
};

struct KeySetOptions {
  std::optional<int> profile;
  std::string key;
  std::string action;
  std::optional<int> cycles;
};

// The keys the main window shows: G1..G9, then its 105 key buttons.
std::vector<KeyArgument> WindowKeys() {
  std::vector<KeyArgument> keys;
  for (std::size_t n = 0; n < kGKeyButtonCount; ++n) keys.push_back({kNoKey, static_cast<int>(n)});
  for (const auto& button : MainKeyButtons()) keys.push_back({button.code, -1});
  return keys;
}

// The working document's macro with this identifier; caller holds the document lock.
MacroRecord* FindMacro(std::uint32_t id) {
  auto& macros = WorkingDocument().macros;
  const MacroRecord* found = FindMacroById(WorkingDocument(), id);
  return found ? &macros[static_cast<std::size_t>(found - macros.data())] : nullptr;
}

// Caller holds the document lock.
std::string CaptionOf(const KeyArgument& key, const KeyAssignment& entry, int languageIndex) {
  const Document& doc = WorkingDocument();
  return key.IsGKey() ? GKeyCaption(doc, entry, key.gKey, languageIndex)
                      : KeyCaption(doc, entry, key.code, languageIndex);
}

nlohmann::json KeyJson(const KeyArgument& key, const KeyAssignment& entry, const std::string& caption) {
  return {{"key", key.IsGKey() ? nlohmann::json("G" + std::to_string(key.gKey + 1)) : nlohmann::json(key.code)},
          {"entryIndex", key.EntryIndex()},
          {"type", entry.type},
          {"value", entry.value},
          {"extra", entry.extra},
          {"caption", caption}};
}

void Print(CliContext& ctx, int profile, const std::vector<KeyArgument>& keys) {
  const int language = GetLanguageIndex();
  std::scoped_lock lock(DocumentLock());
  nlohmann::json out = {{"profile", profile}, {"keys", nlohmann::json::array()}};
  for (const auto& key : keys) {
    const KeyAssignment* entry = KeyAssignmentAt(WorkingDocument(), profile, key.EntryIndex());
    if (!entry) continue;
    const std::string caption = CaptionOf(key, *entry, language);
    if (ctx.json) out["keys"].push_back(KeyJson(key, *entry, caption));
    // A disabled key is captioned like any customised one; say what it does.
    else std::cout << PrintableText(caption) << (entry->type == kAssignDisabled ? " (disabled)" : "") << '\n';
  }
  if (ctx.json) std::cout << out.dump(2) << '\n';
}

void RunKeyShow(const KeyShowOptions& opt, CliContext& ctx) {
  std::vector<KeyArgument> keys;
  if (!opt.key.empty()) {
    std::string error;
    const auto key = ParseKeyArgument(opt.key, error);
    if (!key) return Fail(ctx, error, kExitUsage);
    keys.push_back(*key);
  } else {
    keys = WindowKeys();
  }
  ConfigSession session;
  if (!OpenAndLoad(ctx, session)) return;
  const auto profile = ProfileToEdit(ctx, session, opt.profile);
  if (!profile) return;
  Print(ctx, *profile, keys);
}

void RunKeySet(const KeySetOptions& opt, CliContext& ctx) {
  std::string error;
  const auto key = ParseKeyArgument(opt.key, error);
  if (!key) return Fail(ctx, error, kExitUsage);
  auto edit = ParseKeyAction(opt.action, error);
  if (!edit) return Fail(ctx, error, kExitUsage);
  if (opt.cycles && edit->type != kAssignPlayMacro) {
    return Fail(ctx, "--cycles goes with a macro:ID action", kExitUsage);
  }

  ConfigSession session;
  if (!OpenAndLoad(ctx, session)) return;
  // The keyboard's own factory map (OpenAndLoad made sure it was read) says which
  // keys it has: an assignment to any other code would be stored and never sent.
  const KeyCode mapCode = key->IsGKey() ? static_cast<KeyCode>(kGKeyCodeBase + key->gKey) : key->code;
  if (!IsKeyOfKeyMap(session.link->FactoryKeyMap(), mapCode)) {
    return Fail(ctx, "'" + opt.key + "' is no key of this keyboard; nothing was changed", kExitUsage);
  }
  const auto profile = ProfileToEdit(ctx, session, opt.profile);
  if (!profile) return;
  {
    std::scoped_lock lock(DocumentLock());
    if (edit->type == kAssignPlayMacro) {
      MacroRecord* macro = FindMacro(edit->value);
      if (!macro) {
        return Fail(ctx, "the keyboard has no macro " + std::to_string(edit->value) + " (see 'tarvolinctl macro list')");
      }
      // As in the key editor, the cycles are the macro's own (the keyboard plays
      // them) and the entry keeps a copy.
      if (opt.cycles) macro->cycles = ClampMacroCycles(*opt.cycles);
      edit->cycles = macro->cycles;
    }
    if (StoreKeyAssignment(WorkingDocument(), *profile, key->EntryIndex(), *edit) != 1) {
      return Fail(ctx, "the assignment could not be stored");
    }
    session.host.EnableApply();
  }
  // Another profile than the active one is only written with all three pages.
  const bool active = *profile == GetActiveProfile(*session.link);
  if (!ApplySession(ctx, session, active ? UploadScope::kActiveProfile : UploadScope::kAllProfiles)) return;
  Print(ctx, *profile, {*key});
}

void InstallKey(CLI::App& app, CliContext& ctx) {
  auto* key = app.add_subcommand("key", "Show or change what the keys of a hardware profile do");
  key->require_subcommand(1);

  auto show = std::make_shared<KeyShowOptions>();
  auto* showCmd = key->add_subcommand("show", "Show the keys' assignments as the main window captions them");
  AddProfileOption(*showCmd, show->profile);
  AddJsonFlag(*showCmd, ctx);
  showCmd->add_option("key", show->key, "Only this key: a name as 'tarvolinctl keys' lists it, a code, or G1..G9");
  showCmd->callback([show, &ctx] { RunKeyShow(*show, ctx); });

  auto set = std::make_shared<KeySetOptions>();
  auto* setCmd = key->add_subcommand("set", "Assign an action to a key and write it to the keyboard");
  AddProfileOption(*setCmd, set->profile);
  setCmd->add_option("key", set->key, "The key: a name as 'tarvolinctl keys' lists it, a code, or G1..G9")
      ->required();
  setCmd->add_option("action", set->action, kKeyActionHelp)->required();
  setCmd->add_option("--cycles", set->cycles, "Times the macro plays per press, 1..255 (macro:ID only; sets the macro's cycles)")
      ->check(CLI::Range(kMinMacroCycles, kMaxMacroCycles));
  setCmd->callback([set, &ctx] { RunKeySet(*set, ctx); });
}

const bool registered = RegisterCommands(41, &InstallKey);

}  // namespace

}  // namespace tarvolin::cli
