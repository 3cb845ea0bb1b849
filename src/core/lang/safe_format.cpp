#include "core/lang/safe_format.h"

#include <cstdio>
#include <optional>
#include <string>

#include "core/platform/utf_text.h"

namespace tarvolin {

namespace {

// Widths and precisions above three digits are never meant by a text and would
// only make huge output; such a conversion is copied literally.
constexpr std::size_t kMaxFieldDigits = 3;

struct Spec {
  std::string flags;
  std::optional<int> width;
  std::optional<int> precision;
  bool longModifier = false;
  char conversion = 0;
  std::size_t end = 0;  // index just past the conversion character
};

std::optional<int> ReadNumber(std::string_view f, std::size_t& pos) {
  const std::size_t start = pos;
  int value = 0;
  while (pos < f.size() && f[pos] >= '0' && f[pos] <= '9') {
    if (pos - start == kMaxFieldDigits) return std::nullopt;
    value = value * 10 + (f[pos] - '0');
    ++pos;
  }
  return value;
}

// A conversion directive starting at the '%' at f[start]; nothing when it is
// not one this code can honour safely.
std::optional<Spec> ParseSpec(std::string_view f, std::size_t start) {
  Spec s;
  std::size_t pos = start + 1;
  while (pos < f.size() && std::string_view("-+#0").find(f[pos]) != std::string_view::npos) {
    s.flags += f[pos++];
  }
  if (pos < f.size() && f[pos] >= '1' && f[pos] <= '9') {
    s.width = ReadNumber(f, pos);
    if (!s.width) return std::nullopt;
  }
  if (pos < f.size() && f[pos] == '.') {
    ++pos;
    s.precision = ReadNumber(f, pos);
    if (!s.precision) return std::nullopt;
  }
  if (pos < f.size() && f[pos] == 'l') {
    s.longModifier = true;
    ++pos;
    if (pos < f.size() && f[pos] == 'l') ++pos;
  }
  if (pos >= f.size()) return std::nullopt;
  s.conversion = f[pos];
  s.end = pos + 1;
  return s;
}

bool IsNumberSpec(const Spec& s) {
  const std::string_view conv = "diuxX";
  if (conv.find(s.conversion) == std::string_view::npos) return false;
  // '#' is defined only for the hexadecimal forms here.
  const bool alternateOk = s.conversion == 'x' || s.conversion == 'X';
  return alternateOk || s.flags.find('#') == std::string::npos;
}

bool IsStringSpec(const Spec& s) {
  return s.conversion == 's' && !s.longModifier &&
         s.flags.find_first_not_of('-') == std::string::npos;
}

std::string RenderNumber(const Spec& s, long long value) {
  std::string fmt = "%" + s.flags;
  if (s.width) fmt += std::to_string(*s.width);
  if (s.precision) fmt += "." + std::to_string(*s.precision);
  fmt += "ll";
  fmt += s.conversion;
  char buf[2 * 1000 + 64];
  int n = 0;
  if (s.conversion == 'd' || s.conversion == 'i') {
    n = std::snprintf(buf, sizeof buf, fmt.c_str(), value);
  } else {
    n = std::snprintf(buf, sizeof buf, fmt.c_str(), static_cast<unsigned long long>(value));
  }
  return n < 0 ? std::string() : std::string(buf, static_cast<std::size_t>(n));
}

// Width and precision count characters, so a cut never splits a UTF-8 sequence.
std::string RenderString(const Spec& s, std::string_view value) {
  if (s.precision) value = value.substr(0, Utf8PrefixBytes(value, static_cast<std::size_t>(*s.precision)));
  const std::size_t chars = Utf8CharCount(value);
  const std::size_t width = s.width ? static_cast<std::size_t>(*s.width) : 0;
  const std::string pad(width > chars ? width - chars : 0, ' ');
  const bool left = s.flags.find('-') != std::string::npos;
  return left ? std::string(value) + pad : pad + std::string(value);
}

template <typename Accept, typename Render>
std::string Format(std::string_view f, Accept accept, Render render) {
  std::string out;
  bool used = false;
  std::size_t i = 0;
  while (i < f.size()) {
    if (f[i] != '%') {
      out += f[i++];
      continue;
    }
    if (i + 1 < f.size() && f[i + 1] == '%') {
      out += '%';
      i += 2;
      continue;
    }
    const auto spec = ParseSpec(f, i);
    if (!used && spec && accept(*spec)) {
      out += render(*spec);
      used = true;
      i = spec->end;
      continue;
    }
    out += f[i++];  // the '%' and everything after it are copied as they stand
  }
  return out;
}

}  // namespace

std::string FormatWithNumber(std::string_view format, long long value) {
  return Format(format, IsNumberSpec, [value](const Spec& s) { return RenderNumber(s, value); });
}

std::string FormatWithString(std::string_view format, std::string_view value) {
  return Format(format, IsStringSpec, [value](const Spec& s) { return RenderString(s, value); });
}

}  // namespace tarvolin
