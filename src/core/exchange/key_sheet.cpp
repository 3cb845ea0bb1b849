/*
 * Draws the key sheet as one SVG string, with the pages stacked from top to bottom. KeySheetSvg
 * works out one page height for all profiles and has Page draw each at a multiple of it. Page
 * places the G keys, the board and then the macro list, using Face for each key and Does to
 * shorten its caption. The document is only read, and its macros are repeated on each page. Sizes
 * computed up front must match the steps Page takes down the sheet.
 */
#include "core/exchange/key_sheet.h"

#include <fmt/format.h>

#include "core/document/document_keys.h"
#include "core/document/key_assignment_caption.h"
#include "core/exchange/key_sheet_layout.h"
#include "core/keys/key_lists.h"
#include "core/keys/key_names.h"
#include "core/lang/language.h"
#include "core/platform/utf16_text.h"

namespace tarvolin {

namespace {

constexpr int kQuarter = 14;                      // px per quarter key
// 24 quarter rows of 14 px make a board 336 px high.
constexpr int kBoardHeight = kSheetRows * kQuarter;
constexpr int kMacroLineHeight = 14;
constexpr int kPageGap = 40;
constexpr int kTitleHeight = 30;

std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // The cast to unsigned char matters: where char is signed, the bytes of multi-byte UTF-8
    // letters are negative and would be dropped as control characters. Line breaks are dropped
    // too; only the tab is kept.
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // Control characters have no place in XML 1.0 text.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
    }
  }
  return out;
}

// One key face: its frame, its name, and the assignment under it when there is
// one. A nested viewport per key clips what is longer than the key is wide.
std::string Face(int x, int y, int w, int h, const std::string& name, const std::string& does, bool assigned) {
  // The inner svg starts a coordinate system of its own, so the rectangle and text positions are
  // relative to the key. The frame is inset by 1 px on each side, hence w - 2 and h - 2. Both
  // texts are escaped here, so callers pass them raw.
  std::string out = fmt::format(
      "    <svg class=\"key{}\" x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\"><rect x=\"1\" y=\"1\" width=\"{}\" "
      "height=\"{}\" rx=\"3\"/><text class=\"name\" x=\"3\" y=\"11\">{}</text>",
      assigned ? " assigned" : "", x, y, w, h, w - 2, h - 2, Escaped(name));
  if (assigned) out += fmt::format("<text class=\"does\" x=\"3\" y=\"24\">{}</text>", Escaped(does));
  return out + "</svg>\n";
}

// What the caption adds to the key's name, without the text every assigned
// key's caption shares; that text alone for the assignments that add nothing.
std::string Does(const std::string& caption, const std::string& name, int languageIndex) {
  // Caption and name must be in the same language for the prefix to match; otherwise the whole
  // caption stays. Say the name is "G1", the shared text " set" and the caption "G1 set X": rest
  // becomes " set X", then " X", and "X" is returned.
  std::string rest = caption.compare(0, name.size(), name) == 0 ? caption.substr(name.size()) : caption;
  const std::string set = LoadLangText("KEY_PROMPT_SET", languageIndex);
  // Strictly longer, so a caption with nothing after the shared text keeps that text instead of
  // ending up empty.
  if (rest.size() > set.size() && rest.compare(0, set.size(), set) == 0) rest.erase(0, set.size());
  const auto first = rest.find_first_not_of(' ');
  return first == std::string::npos ? rest : rest.substr(first);
}

int MacroLines(const Document& d) {
  // Counts the heading, one line per macro and one per step, as Page prints them. A macro with 2
  // steps gives 1 + 1 + 2 = 4 lines. A line added to Page has to be counted here too, or the pages
  // run into each other.
  int lines = 1;
  for (const MacroRecord& m : d.macros) lines += 1 + static_cast<int>(m.actions.size());
  return lines;
}

std::string Page(const Document& d, int table, int top, int languageIndex) {
  std::string out = fmt::format("  <g class=\"page\" id=\"profile-{}\" transform=\"translate(0,{})\">\n", table, top);
  const std::string title = LoadLangText(fmt::format("PROFILE_{}", table + 1), languageIndex);
  out += fmt::format("    <text class=\"title\" x=\"0\" y=\"20\">{}</text>\n", Escaped(title));
  const int boardTop = kTitleHeight;
  for (std::size_t n = 0; n < kGKeyButtonCount; ++n) {
    const KeyAssignment& e = *KeyAssignmentAt(d, table, GKeyIndex(n));
    const std::string name = fmt::format("G{}", n + 1);
    // Multiplying before dividing keeps the rounding loss below one pixel for each key; adding up
    // a rounded key height would let it grow down the column.
    const int y = boardTop + static_cast<int>(n) * kBoardHeight / static_cast<int>(kGKeyButtonCount);
    out += Face(0, y, kSheetGColumnWidth * kQuarter, kBoardHeight / static_cast<int>(kGKeyButtonCount), name,
                Does(GKeyCaption(d, e, static_cast<int>(n), languageIndex), name, languageIndex), e.type != kAssignDefault);
  }
  for (const SheetKey& k : SheetKeys()) {
    const KeyAssignment& e = *KeyAssignmentAt(d, table, KeyRowOf(k.code));
    const std::string name = KeyName(k.code, languageIndex);
    // No offset is added for the G column, so k.x counts from the left edge of the sheet with that
    // column included.
    out += Face(k.x * kQuarter, boardTop + k.y * kQuarter, k.w * kQuarter, k.h * kQuarter, name,
                Does(KeyCaption(d, e, k.code, languageIndex), name, languageIndex), e.type != kAssignDefault);
  }
  int y = boardTop + kBoardHeight + 24;
  out += fmt::format("    <g class=\"macros\"><text class=\"heading\" x=\"0\" y=\"{}\">{}</text>\n", y,
                     Escaped(LoadLangText("MACRO_SETTING", languageIndex)));
  // A step in the key editor's words: "+20 ms H Press" / "+20 ms H 按下".
  const std::string press = Escaped(LoadLangText("MACRO_STATE_PRESS", languageIndex));
  const std::string release = Escaped(LoadLangText("MACRO_STATE_RELEASE", languageIndex));
  for (const MacroRecord& m : d.macros) {
    y += kMacroLineHeight;
    out += fmt::format("      <text class=\"macro\" x=\"0\" y=\"{}\">{} {} (x{})</text>\n", y, m.id,
                       Escaped(Utf8OfUtf16(m.name)), m.cycles);
    for (const MacroAction& a : m.actions) {
      y += kMacroLineHeight;
      out += fmt::format("      <text class=\"step\" x=\"20\" y=\"{}\">+{} ms {} {}</text>\n", y, a.delay,
                         Escaped(KeyName(a.key, languageIndex)), a.state == kMacroRelease ? release : press);
    }
  }
  return out + "    </g>\n  </g>\n";
}

}  // namespace

std::string KeySheetSvg(const Document& d, int languageIndex) {
  // Title, board, the 24 px gap Page leaves, macro lines and page gap. With one macro of 2 steps
  // that is 30 + 336 + 24 + 4 * 14 + 40 = 486 px, and the second page starts at 486.
  const int pageHeight = kTitleHeight + kBoardHeight + 24 + MacroLines(d) * kMacroLineHeight + kPageGap;
  const int width = kSheetColumns * kQuarter;
  const int height = kHardwareProfileCount * pageHeight;
  // Braces of the style rules are doubled because fmt reads single ones as placeholders.
  std::string out = fmt::format(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{}\" height=\"{}\" viewBox=\"0 0 {} {}\">\n"
      "  <style>rect{{fill:#fff;stroke:#333}} .assigned rect{{fill:#dde8ff}} text{{font-family:sans-serif;font-size:9px}} .does{{font-size:8px;fill:#124}}"
      " .title{{font-size:16px;font-weight:bold}} .heading{{font-size:12px;font-weight:bold}}</style>\n",
      width, height, width, height);
  for (int t = 0; t < kHardwareProfileCount; ++t) out += Page(d, t, t * pageHeight, languageIndex);
  return out + "</svg>\n";
}

}  // namespace tarvolin
