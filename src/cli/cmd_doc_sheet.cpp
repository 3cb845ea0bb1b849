// tarvolinctl doc sheet: the printable key sheet of a configuration file.
#include <fmt/format.h>

#include <iostream>
#include <memory>
#include <string>

#include "cli/cli_context.h"
#include "cli/config_files.h"
#include "cli/file_args.h"
#include "core/exchange/sheet_render.h"
#include "core/document/document_file.h"
#include "core/exchange/key_sheet.h"
#include "core/lang/language.h"
#include "core/platform/atomic_file.h"

namespace tarvolin::cli {

namespace {

// Adds `sheet` below the existing `doc` command and draws a configuration file as a key sheet.
// RunSheet decodes the file into a Document, renders it to SVG text in memory, and either writes
// that text or turns it into a PDF. InstallSheet looks `doc` up by name, so it has to run after
// InstallDoc, which registers with order 40.
constexpr int kSheetOrder = 45;  // after 'doc' itself
constexpr std::string_view kSvgExtension = ".svg";
constexpr std::string_view kPdfExtension = ".pdf";

// The size test comes first because the unsigned subtraction would wrap for a text shorter than
// `end`. For "a.svg" the comparison starts at 5 - 4 = 1. Case matters, so "A.PDF" does not match.
bool EndsWith(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

struct SheetOptions {
  std::string file;
  std::string out;
  bool force = false;
};

void RunSheet(const SheetOptions& opt, CliContext& ctx) {
  const bool pdf = EndsWith(opt.out, kPdfExtension);
  // Checked before any file is read, so a wrong extension is reported as a usage error.
  if (!pdf && !EndsWith(opt.out, kSvgExtension)) {
    return Fail(ctx, "the key sheet is written as SVG or PDF: give OUT ending in .svg or .pdf", kExitUsage);
  }
  const auto bytes = ReadConfigFileForCommand(ctx, opt.file);
  if (!bytes || !MayReplace(ctx, opt.out, opt.force)) return;
  Document d;
  if (DecodeDocument(*bytes, d) != 1) return Fail(ctx, "not enough memory to read " + opt.file);
  const std::string svg = KeySheetSvg(d, GetLanguageIndex());
  // Preset for the SVG path, since WriteFileAtomically is given no error string to fill.
  std::string error = "cannot write the file";
  if (pdf ? !WriteSheetPdf(svg, kHardwareProfileCount, opt.out, error) : !WriteFileAtomically(opt.out, svg)) {
    return Fail(ctx, fmt::format("{}: {}; nothing was written", opt.out, error));
  }
  std::cout << fmt::format("wrote the key sheet of {} to {}: one page per hardware profile\n", opt.file, opt.out);
}

void InstallSheet(CLI::App& app, CliContext& ctx) {
  auto opt = std::make_shared<SheetOptions>();
  auto* sheet = app.get_subcommand("doc")->add_subcommand(
      "sheet", "Draw the key sheet of FILE (*.tvl or *.json) as SVG or PDF: the keyboard with what every key does, the G "
               "keys and the macros, one page per hardware profile");
  sheet->add_option("FILE", opt->file, "Configuration file to draw")->required();
  sheet->add_option("OUT", opt->out, "Sheet to write: *.svg, or *.pdf (one page per hardware profile)")->required();
  sheet->add_flag("--force", opt->force, "Replace OUT when it exists");
  sheet->callback([opt, &ctx] { RunSheet(*opt, ctx); });
}

const bool sheetCommandsRegistered = RegisterCommands(kSheetOrder, &InstallSheet);

}  // namespace

}  // namespace tarvolin::cli
