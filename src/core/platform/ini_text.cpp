/*
 * Finds and changes single values in INI text held in memory, without touching files.
 * DecodeIniBytes turns the file's bytes into text and notes the encoding, FindIniValue and
 * SetIniValue work on that text, and EncodeIniText puts the same byte order mark back. Search and
 * change share SplitLines and ParseLine and use the first section of a name, so they agree on
 * which line holds a key. SetIniValue does not check its arguments, so IsStorableIniEntry has to
 * be asked first.
 */
#include "core/platform/ini_text.h"

#include <cstddef>
#include <vector>

#include "core/common/ascii_case.h"
#include "core/platform/utf_text.h"

namespace tarvolin {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";

// A carriage return counts as a blank: a last line that ends in a lone '\r' must
// read the same before and after a later write gives it its line break.
constexpr std::string_view kBlanks = " \t\r";

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(kBlanks);
  return s.substr(first, last - first + 1);
}

// Both views point into the text given to SplitLines, which must outlive them. Joined in order,
// contents and endings give back that text exactly, and SetIniValue relies on this to leave other
// lines alone.
struct Line {
  std::string_view content;  // without its line break
  std::string_view ending;   // "\r\n", "\n", or "" for a last line without one
};

std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto nl = text.find('\n', pos);
    if (nl == std::string_view::npos) {
      lines.push_back({text.substr(pos), {}});
      break;
    }
    std::size_t end = nl;
    // The '\r' goes to the ending: "a=1\r\nb" splits into "a=1" with "\r\n" and "b" with "". Empty
    // text gives no lines.
    if (end > pos && text[end - 1] == '\r') --end;
    lines.push_back({text.substr(pos, end - pos), text.substr(end, nl + 1 - end)});
    pos = nl + 1;
  }
  return lines;
}

enum class LineKind { kOther, kSection, kKey };

struct ParsedLine {
  LineKind kind = LineKind::kOther;
  std::string_view name;    // section or key name, trimmed
  std::string_view value;   // key value, trimmed
  std::size_t equals = 0;   // position of '=' in the line's content
};

ParsedLine ParseLine(std::string_view content) {
  const auto body = Trim(content);
  // A ';' starts a comment only at the beginning of a line; later in the line it is part of the
  // value.
  if (body.empty() || body.front() == ';') return {};
  if (body.front() == '[') {
    const auto close = body.find(']');
    if (close == std::string_view::npos) return {};
    // Text after the ']' is ignored, while a '[' line without one is neither section nor key, even
    // if it holds '='.
    return {LineKind::kSection, Trim(body.substr(1, close - 1)), {}, 0};
  }
  const auto eq = content.find('=');
  if (eq == std::string_view::npos) return {};
  const auto name = Trim(content.substr(0, eq));
  if (name.empty()) return {};
  // The position counts from the untrimmed content, because SetIniValue cuts there: "  Key = 5"
  // gives name "Key", value "5" and position 6.
  return {LineKind::kKey, name, Trim(content.substr(eq + 1)), eq};
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

// The mark is taken off so that a section header on the first line is recognised. Bytes without a
// mark are kept as they are.
IniText DecodeIniBytes(std::string_view bytes) {
  if (bytes.starts_with(kUtf16LeBom)) {
    return {IniEncoding::kUtf16LeBom, Utf16LeToUtf8(bytes.substr(kUtf16LeBom.size()))};
  }
  if (bytes.starts_with(kUtf8Bom)) {
    return {IniEncoding::kUtf8Bom, std::string(bytes.substr(kUtf8Bom.size()))};
  }
  return {IniEncoding::kUtf8, std::string(bytes)};
}

std::string EncodeIniText(const IniText& ini) {
  switch (ini.encoding) {
    case IniEncoding::kUtf16LeBom:
      return std::string(kUtf16LeBom) + Utf8ToUtf16Le(ini.text);
    case IniEncoding::kUtf8Bom:
      return std::string(kUtf8Bom) + ini.text;
    case IniEncoding::kUtf8:
      break;
  }
  return ini.text;
}

std::optional<std::string> FindIniValue(std::string_view text, std::string_view section,
                                        std::string_view key) {
  section = Trim(section);
  key = Trim(key);
  bool inSection = false;
  bool sectionSeen = false;
  for (const auto& line : SplitLines(text)) {
    const auto parsed = ParseLine(line.content);
    if (parsed.kind == LineKind::kSection) {
      // Only the first section of a name counts.
      if (inSection) return std::nullopt;
      inSection = !sectionSeen && EqualNoCase(parsed.name, section);
      sectionSeen = sectionSeen || inSection;
    } else if (inSection && parsed.kind == LineKind::kKey && EqualNoCase(parsed.name, key)) {
      return std::string(parsed.value);
    }
  }
  return std::nullopt;
}

// Refuses what would read back as something else: a key "a=b" would be found as "a", and a line
// break would start a new line. Blanks around the value are allowed, though a later read trims
// them.
bool IsStorableIniEntry(std::string_view section, std::string_view key, std::string_view value) {
  const auto s = Trim(section);
  const auto k = Trim(key);
  if (s.empty() || k.empty()) return false;
  if (HasLineBreak(s) || HasLineBreak(k) || HasLineBreak(value)) return false;
  if (s.find(']') != std::string_view::npos) return false;
  if (k.find('=') != std::string_view::npos || k.front() == ';' || k.front() == '[') return false;
  return true;
}

// Handles three cases: the key exists and its value is replaced, the section exists and gains a
// line, or a new section goes at the end.
std::string SetIniValue(std::string_view text, std::string_view section, std::string_view key,
                        std::string_view value) {
  section = Trim(section);
  key = Trim(key);
  const auto lines = SplitLines(text);
  std::string_view eol = "\n";
  // Added lines follow the first line's style, unless a neighbouring line supplies its own ending.
  if (!lines.empty() && lines.front().ending == "\r\n") eol = "\r\n";

  // Locate the first section of that name, its last key line, and the key itself.
  std::size_t sectionLine = lines.size();
  // lines.size() stands for "not found" in these positions, and as no loop index reaches it, the
  // copy loop needs no extra test.
  std::size_t lastKeyLine = lines.size();
  std::size_t keyLine = lines.size();
  std::size_t keyEquals = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto parsed = ParseLine(lines[i].content);
    if (parsed.kind == LineKind::kSection) {
      if (sectionLine != lines.size()) break;
      // Starting lastKeyLine at the header puts a new key directly below it when the section has
      // no keys.
      if (EqualNoCase(parsed.name, section)) sectionLine = lastKeyLine = i;
    } else if (sectionLine != lines.size() && parsed.kind == LineKind::kKey) {
      // Blank and comment lines after the last key therefore stay below an added one.
      lastKeyLine = i;
      if (EqualNoCase(parsed.name, key)) {
        keyLine = i;
        keyEquals = parsed.equals;
        break;
      }
    }
  }

  std::string out;
  out.reserve(text.size() + section.size() + key.size() + value.size() + 8);
  const std::string newLine = std::string(key) + "=" + std::string(value);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& line = lines[i];
    if (i == keyLine) {
      // Keeps the key's spelling and indentation but not blanks after '=': setting "Key = 5" to 7
      // gives "Key =7".
      out.append(line.content.substr(0, keyEquals + 1)).append(value).append(line.ending);
      continue;
    }
    out.append(line.content);
    if (keyLine == lines.size() && i == lastKeyLine) {
      // The new line takes over the old line's ending, so a file without a final line break stays
      // that way: "[A]\nx=1" with y=2 becomes "[A]\nx=1\ny=2".
      out.append(line.ending.empty() ? eol : line.ending).append(newLine).append(line.ending);
      continue;
    }
    out.append(line.ending);
  }
  if (sectionLine == lines.size()) {
    // An unfinished last line is closed first, or the new header would be glued to it. Empty text
    // gets just the header and the key line.
    if (!out.empty() && out.back() != '\n') out.append(eol);
    out.append("[").append(section).append("]").append(eol).append(newLine).append(eol);
  }
  return out;
}

}  // namespace tarvolin
