// tarvolinctl doc: configuration files without a keyboard: create a new one,
// validate one as the import does, and show what one holds.
#include <fmt/format.h>

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/cli_context.h"
#include "cli/config_files.h"
#include "cli/device_access.h"
#include "cli/file_args.h"
#include "cli/terminal_text.h"
#include "core/common/hex.h"
#include "core/document/document_file.h"
#include "core/document/document_keys.h"
#include "core/document/key_assignment_caption.h"
#include "core/exchange/json_form.h"
#include "core/exchange/profile_file.h"
#include "core/keys/key_lists.h"
#include "core/keys/key_names.h"
#include "core/lang/language.h"
#include "core/platform/utf16_text.h"

namespace tarvolin::cli {

namespace {

// Registers `doc` and the subcommands that work on configuration files alone: new, check, show and
// convert. InstallDoc declares them on one shared DocOptions, and each callback passes the parsed
// values to its Run function. RunCheck and RunShow both go through Check, which must succeed
// before the Document it fills is used; RunNew and RunConvert write a file without building a
// Document here. Results go to stdout, while warnings go to stderr.
constexpr int kOrder = 40;

// Indexed by the numeric assignment type, so the order here must follow those values. The array
// size comes from kAssignmentTypeCount: raising it without adding a name would leave a null
// pointer that TypeName cannot turn into a string.
constexpr const char* kTypeNames[kAssignmentTypeCount] = {
    "default",    "disabled",   "single key", "launch program", "play macro",
    "stop macro", "text block", "media key",  "function key",
};

// The range test keeps a type number read from a file from indexing past kTypeNames: type 2 gives
// "single key", while kAssignmentTypeCount and above give "unknown".
std::string TypeName(std::uint16_t type) { return type < kAssignmentTypeCount ? kTypeNames[type] : "unknown"; }

// Message boxes go to stderr as usual; remembers that one was shown.
class CheckEvents : public CliEvents {
 public:
  // Passes the text on to the base class first, then sets the flag that Check reads to decide
  // whether the user still needs a message.
  void MessageBox(std::string_view key, const std::string& text) override {
    CliEvents::MessageBox(key, text);
    shown = true;
  }
  bool shown = false;
};

// Who an entry of a key table stands for: the key of a row, a G key, or the bare index.
std::string EntryName(int index, int languageIndex) {
  // The row test has to come before the cast to uint8_t, which would otherwise fold a large index
  // onto a wrong row.
  if (index < static_cast<int>(kKeyRowCount)) {
    return PrintableText(KeyName(KeyCodeOfRow(static_cast<std::uint8_t>(index)), languageIndex));
  }
  // Zero-based position among the G entries. An index between the key rows and kGKeyIndexBase
  // makes it negative, hence the test for n >= 0 below.
  const int n = index - kGKeyIndexBase;
  constexpr int kGKeysPerSet = 9;
  if (n >= 0 && n < static_cast<int>(kGKeyEntryCount)) {
    // The entries run through G1 to G9 once per set: n = 0 gives "G1", n = 8 gives "G9", and n =
    // 10 gives 10 % 9 + 1 = 2, so "G2, second set".
    return fmt::format("G{}{}", n % kGKeysPerSet + 1, n < kGKeysPerSet ? "" : ", second set");
  }
  return "unused index";
}

// Entries of a type the program does not know are accepted as the import accepts
// them, but the user is told what the keyboard will do with each. Returns how many.
std::size_t WarnUnknownTypes(const std::string& path, const Document& d) {
  const int languageIndex = GetLanguageIndex();
  const auto unknown = UnknownTypeEntries(d);
  for (const UnknownTypeEntry& u : unknown) {
    // Table numbers below kHardwareProfileCount are the hardware profiles. The others exist only
    // in the file, so both the wording and the stated effect depend on this one comparison.
    const std::string where =
        u.table < kHardwareProfileCount ? fmt::format("profile {}", u.table) : fmt::format("table {}", u.table);
    const char* effect = u.table < kHardwareProfileCount ? "the keyboard gets the key's own function"
                                                         : "kept in the file, never sent to the keyboard";
    std::cerr << fmt::format("tarvolinctl: warning: {}: {} key index 0x{:03X} ({}): unknown assignment type {}; {}\n",
                             path, where, u.index, EntryName(u.index, languageIndex), u.type, effect);
  }
  return unknown.size();
}

// Validates `path` as the import does and reads it into `d`; on failure the
// reason is on stderr and the exit status set. Warnings (entries of unknown type)
// do not fail the check. A JSON file is read into its file form first.
bool Check(const std::string& path, CliContext& ctx, std::size_t& warnings, Document& d) {
  // The JSON branch decodes the bytes in memory and does not call CheckDocumentFile, which takes
  // the path of a binary file.
  if (IsJsonPath(path)) {
    const auto bytes = ReadConfigFileForCommand(ctx, path);
    // No message is added here, so the promise of a reason on stderr rests on
    // ReadConfigFileForCommand, which is given ctx for that.
    if (!bytes) return false;
    // A result of 1 means success; any other result is reported as a lack of memory.
    if (DecodeDocument(*bytes, d) != 1) {
      Fail(ctx, fmt::format("{}: not enough memory to read it", path));
      return false;
    }
    warnings = WarnUnknownTypes(path, d);
    return true;
  }
  if (!CheckInputFile(ctx, path)) return false;
  // A fresh object for each check, so that `shown` starts out false and speaks for this file only.
  CheckEvents events;
  switch (CheckDocumentFile(path, events)) {
    case kDocCheckOk:
      // The file is read by path again, separately from the check, so this step can fail on its
      // own and has its own message.
      if (ReadDocumentFile(path, d) != 1) {
        Fail(ctx, fmt::format("cannot read {}", path));
        return false;
      }
      warnings = WarnUnknownTypes(path, d);
      return true;
    case kDocCheckCannotOpen: Fail(ctx, fmt::format("cannot open {}", path)); break;
    case kDocCheckNoMemory: Fail(ctx, fmt::format("not enough memory to read {}", path)); break;
    default:
      // When the check has already shown a message box, its text is on stderr and only the exit
      // status is still to be set. Otherwise the user has seen nothing yet, and Fail supplies the
      // reason.
      if (events.shown) {
        ctx.exitCode = kExitFailed;
      } else {
        Fail(ctx, fmt::format("{}: not a configuration file (smaller than 32832 bytes, or 4 GiB or larger)", path));
      }
  }
  return false;
}

// Caption of the entry at (table, index): a key row, a G entry, or an unused index.
std::string EntryCaption(const Document& d, const KeyAssignment& e, int index, int languageIndex) {
  if (index < static_cast<int>(kKeyRowCount)) {
    return KeyCaption(d, e, KeyCodeOfRow(static_cast<std::uint8_t>(index)), languageIndex);
  }
  const int n = index - kGKeyIndexBase;
  if (n < static_cast<int>(kGKeyEntryCount)) return GKeyCaption(d, e, n, languageIndex);
  return KeyCaption(d, e, static_cast<KeyCode>(kGKeyCodeBase + n), languageIndex);
}

// Expects a base block that holds a readable header, since the result of ReadDocumentHeader is
// dereferenced at once; RunShow gets here only after Check has succeeded. The descriptor bytes are
// written as hex text because JSON has no binary type.
nlohmann::json HeaderJson(const BaseBlock& base) {
  const DocumentHeader h = *ReadDocumentHeader(base.header);
  return {{"magic", h.magic},           {"headerSize", h.headerSize}, {"version", h.version},
          {"word6", h.word6},           {"total", h.total},           {"textSlots", h.textSlots},
          {"macroCount", h.macroCount}, {"textBytes", h.textBytes},   {"flag", h.flag},
          {"checksum", h.checksum},     {"descriptor", ToHex(base.descriptor)}};
}

// `position` is the macro's place in the document's list and `id` the identifier stored with it.
// The two can differ, and `key set` looks macros up by id. Names go in without PrintableText, as
// the JSON writer escapes control characters itself.
nlohmann::json MacroJson(const MacroRecord& m, std::size_t position, int languageIndex) {
  nlohmann::json actions = nlohmann::json::array();
  for (const MacroAction& a : m.actions) {
    // Only kMacroRelease counts as "up"; any other state value is shown as "down".
    actions.push_back({{"delay", a.delay},
                       {"key", a.key},
                       {"keyName", KeyName(a.key, languageIndex)},
                       {"state", a.state == kMacroRelease ? "up" : "down"}});
  }
  return {{"position", position}, {"id", m.id},       {"name", Utf8OfUtf16(m.name)},
          {"cycles", m.cycles},   {"isNew", m.isNew}, {"actions", actions}};
}

nlohmann::json ShowJson(const std::string& path, const Document& d, int languageIndex) {
  nlohmann::json out = {{"file", path}, {"header", HeaderJson(*d.base)}};
  // Each list is created as an empty array before it is filled, so a document without macros,
  // assignments or texts still yields [] rather than a missing member.
  out["macros"] = nlohmann::json::array();
  for (std::size_t i = 0; i < d.macros.size(); ++i) out["macros"].push_back(MacroJson(d.macros[i], i, languageIndex));
  out["assignments"] = nlohmann::json::array();
  out["texts"] = nlohmann::json::array();
  for (int t = 0; t < kKeyTableCount; ++t) {
    for (int i = 0; i < kEntriesPerTable; ++i) {
      const KeyAssignment& e = *KeyAssignmentAt(d, t, i);
      // Texts are stored in one list across all tables, so table and index are first combined into
      // one number. ShowText takes the same kind of number apart again.
      const auto slot = static_cast<std::size_t>(GlobalEntryNumber(t, i));
      // Default entries are left out of the assignments, but the text is tested separately below,
      // so a text that belongs to a default entry is still listed.
      if (e.type != kAssignDefault) {
        out["assignments"].push_back({{"table", t},
                                      {"index", i},
                                      {"type", e.type},
                                      {"typeName", TypeName(e.type)},
                                      {"extra", e.extra},
                                      {"value", e.value},
                                      {"switchMark", e.switchMark},
                                      {"reserved", e.reserved},
                                      {"caption", EntryCaption(d, e, i, languageIndex)}});
      }
      if (d.texts[slot]) {
        out["texts"].push_back({{"slot", slot}, {"table", t}, {"index", i}, {"text", Utf8OfUtf16(*d.texts[slot])}});
      }
    }
  }
  return out;
}

// Prints the same sections as ShowJson for reading in a terminal. Macro names, captions and texts
// pass through PrintableText first, because they come from the document and may hold characters
// unfit for a terminal.
void ShowText(const std::string& path, const Document& d, int languageIndex) {
  const DocumentHeader h = *ReadDocumentHeader(d.base->header);
  std::cout << fmt::format(
      "{}\nheader: magic 0x{:04X}, size {}, version {}, word {}, total {}, text slots {}, macros {}, text bytes {}, "
      "flag {}, checksum 0x{:02X}\ndescriptor: {}\n",
      path, h.magic, h.headerSize, h.version, h.word6, h.total, h.textSlots, h.macroCount, h.textBytes, h.flag,
      h.checksum, ToHex(d.base->descriptor));
  std::cout << fmt::format("\nmacros: {}\n", d.macros.size());
  for (std::size_t i = 0; i < d.macros.size(); ++i) {
    const MacroRecord& m = d.macros[i];
    std::cout << fmt::format("  [{}] id {} \"{}\" cycles {}, {} actions\n", i, m.id, PrintableText(Utf8OfUtf16(m.name)), m.cycles,
                             m.actions.size());
    for (const MacroAction& a : m.actions) {
      // The delay is right-aligned in five columns, so 30 prints as "+   30 ms"; a longer number
      // widens the line and is not cut.
      std::cout << fmt::format("      +{:>5} ms  {:<7} {} (0x{:03X})\n", a.delay,
                               a.state == kMacroRelease ? "release" : "press", KeyName(a.key, languageIndex), a.key);
    }
  }
  std::cout << "\nassignments:\n";
  for (int t = 0; t < kKeyTableCount; ++t) {
    for (int i = 0; i < kEntriesPerTable; ++i) {
      const KeyAssignment& e = *KeyAssignmentAt(d, t, i);
      if (e.type == kAssignDefault) continue;
      // The type column is 14 wide, the length of "launch program", the longest name in
      // kTypeNames.
      std::cout << fmt::format("  table {} index 0x{:03X}  {:<14} value 0x{:X} extra 0x{:04X}{}  {}\n", t, i,
                               TypeName(e.type), e.value, e.extra, e.switchMark ? " switch" : "",
                               PrintableText(EntryCaption(d, e, i, languageIndex)));
    }
  }
  std::cout << "\ntexts:\n";
  // Walks the slots directly and derives the table from them: slot 5 is table 0 index 0x005, and
  // slot kEntriesPerTable is table 1 index 0x000.
  for (std::size_t slot = 0; slot < kTextSlotCount; ++slot) {
    if (!d.texts[slot]) continue;
    std::cout << fmt::format("  slot {} (table {} index 0x{:03X}): \"{}\"\n", slot, slot / kEntriesPerTable,
                             slot % kEntriesPerTable, PrintableText(Utf8OfUtf16(*d.texts[slot])));
  }
}

void RunNew(const std::string& path, bool force, CliContext& ctx) {
  // Asked before NewDocument touches the path, so a refusal leaves an existing file as it was.
  if (!MayReplace(ctx, path, force)) return;
  if (NewDocument(path) != 1) return Fail(ctx, fmt::format("cannot write {}", path));
  std::cout << "wrote a new configuration file " << path << '\n';
}

void RunCheck(const std::string& path, CliContext& ctx) {
  std::size_t warnings = 0;
  Document d;
  if (!Check(path, ctx, warnings, d)) return;
  std::cout << path << ": valid configuration file";
  // Unknown types are only counted here, since the file is still valid: 1 gives ", 1 entry of
  // unknown type" and 3 gives ", 3 entries of unknown type".
  if (warnings != 0) std::cout << fmt::format(", {} entr{} of unknown type", warnings, warnings == 1 ? "y" : "ies");
  std::cout << '\n';
}

void RunShow(const std::string& path, CliContext& ctx) {
  std::size_t warnings = 0;
  Document d;
  // Any warnings have gone to stderr by now, so the JSON on stdout stays parseable; the count
  // itself is not needed here.
  if (!Check(path, ctx, warnings, d)) return;
  const int languageIndex = GetLanguageIndex();
  if (ctx.json) {
    std::cout << ShowJson(path, d, languageIndex).dump(2) << '\n';
  } else {
    ShowText(path, d, languageIndex);
  }
}

void RunConvert(const std::string& in, const std::string& out, bool force, CliContext& ctx) {
  // IN is completely in memory before OUT is considered, and a failed read ends the command
  // without asking about replacing OUT.
  const auto bytes = ReadConfigFileForCommand(ctx, in);
  if (!bytes || !MayReplace(ctx, out, force)) return;
  std::string error;
  if (WriteConfigFileBytes(out, *bytes, error) != kJsonOk) return Fail(ctx, fmt::format("{}: {}; nothing was written", out, error));
  std::cout << fmt::format("converted {} to {} ({})\n", in, out, IsJsonPath(out) ? "JSON form" : "binary form");
}

// Shared by all subcommands declared in InstallDoc, which works because one run selects just one
// of them. `file` is FILE or, for convert, IN; `out` is used by convert alone.
struct DocOptions {
  std::string file;
  std::string out;
  bool force = false;
};

void InstallDoc(CLI::App& app, CliContext& ctx) {
  auto* doc = app.add_subcommand("doc", "Configuration files without a keyboard: the binary form (*.tvl, the profile "
                                        "file) and the JSON form (*.json), told apart by the extension");
  // Exactly one subcommand must be given; those that other sources add under `doc` count too.
  doc->require_subcommand(1);
  // The parser writes into these fields after InstallDoc has returned, so each callback holds a
  // shared pointer that keeps them alive. `ctx` is captured by reference and must outlive the
  // parsing.
  auto opt = std::make_shared<DocOptions>();

  auto* create = doc->add_subcommand("new", "Write a new configuration file: no assignments, no macros");
  create->add_option("FILE", opt->file, "File to create")->required();
  create->add_flag("--force", opt->force, "Replace FILE when it exists");
  create->callback([opt, &ctx] { RunNew(opt->file, opt->force, ctx); });

  auto* check = doc->add_subcommand("check", "Validate a configuration file as the import does");
  check->add_option("FILE", opt->file, "File to check")->required();
  check->callback([opt, &ctx] { RunCheck(opt->file, ctx); });

  auto* show = doc->add_subcommand("show", "Print header, macros, assigned keys with captions, and texts");
  show->add_option("FILE", opt->file, "File to show")->required();
  AddJsonFlag(*show, ctx);
  show->callback([opt, &ctx] { RunShow(opt->file, ctx); });

  auto* convert = doc->add_subcommand("convert", "Convert a configuration file between the binary form (*.tvl) and "
                                                 "the JSON form (*.json), byte for byte and back");
  convert->add_option("IN", opt->file, "File to read (*.tvl or *.json)")->required();
  convert->add_option("OUT", opt->out, "File to write; *.json writes the JSON form, anything else the binary form")
      ->required();
  convert->add_flag("--force", opt->force, "Replace OUT when it exists");
  convert->callback([opt, &ctx] { RunConvert(opt->file, opt->out, opt->force, ctx); });
}

// Initialising this constant is what registers the command, before the command line is parsed.
const bool registered = RegisterCommands(kOrder, &InstallDoc);

}  // namespace

}  // namespace tarvolin::cli
