/*
 * Builds and takes apart the text that names one top-level collection of a hidraw node, and reads
 * a device's identity out of uevent text. ParseCollectionPath reverses FormatCollectionPath and
 * leaves the node part to IsHidrawNodePath, which the hot-plug watch also applies to folder
 * entries. The functions share no state, and the parsers answer malformed input with nullopt or
 * false.
 */
#include "core/device/hid/hidraw_paths.h"

#include <charconv>
#include <cstdio>

namespace tarvolin {

namespace {

constexpr std::string_view kNodePrefix = "hidraw";
constexpr std::string_view kIdKey = "HID_ID=";
constexpr std::string_view kNameKey = "HID_NAME=";

// The whole text must be hex digits: a sign, a 0x prefix, a trailing character or a value too big
// for T gives nullopt.
template <typename T>
std::optional<T> ParseHex(std::string_view text) {
  if (text.empty()) return std::nullopt;
  T value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::string FormatCollectionPath(std::string_view node, std::uint16_t usagePage, std::uint16_t usage) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "#%04x:%04x", usagePage, usage);
  return std::string(node) + suffix;
}

// At least one digit must follow the prefix, so "/dev/hidraw" fails; a bare "hidraw3" fails too,
// because a slash is required.
bool IsHidrawNodePath(std::string_view node) {
  const auto slash = node.rfind('/');
  if (slash == std::string_view::npos) return false;
  const std::string_view name = node.substr(slash + 1);
  return name.starts_with(kNodePrefix) && AllDigits(name.substr(kNodePrefix.size()));
}

std::optional<HidrawCollectionPath> ParseCollectionPath(std::string_view path) {
  const auto hash = path.rfind('#');
  if (hash == std::string_view::npos) return std::nullopt;
  const std::string_view node = path.substr(0, hash);
  const std::string_view usages = path.substr(hash + 1);
  // Nine characters with the colon at index 4 leave exactly four digits on each side, as in
  // ff1c:0092.
  if (!IsHidrawNodePath(node) || usages.size() != 9 || usages[4] != ':') return std::nullopt;
  const auto page = ParseHex<std::uint16_t>(usages.substr(0, 4));
  const auto usage = ParseHex<std::uint16_t>(usages.substr(5, 4));
  if (!page || !usage) return std::nullopt;
  return HidrawCollectionPath{std::string(node), *page, *usage};
}

std::optional<HidIdentity> ParseHidUevent(std::string_view uevent) {
  std::optional<HidIdentity> id;
  std::string name;
  while (!uevent.empty()) {
    const auto eol = uevent.find('\n');
    const std::string_view line = uevent.substr(0, eol);
    // A last line without a newline must empty the view: npos + 1 would wrap to 0 and return the
    // same text forever.
    uevent = eol == std::string_view::npos ? std::string_view{} : uevent.substr(eol + 1);
    if (line.starts_with(kNameKey)) {
      name = std::string(line.substr(kNameKey.size()));
    } else if (line.starts_with(kIdKey)) {
      const std::string_view v = line.substr(kIdKey.size());
      const auto c1 = v.find(':');
      const auto c2 = c1 == std::string_view::npos ? c1 : v.find(':', c1 + 1);
      if (c2 == std::string_view::npos) return std::nullopt;
      // 0003:00001234:0000ABCD gives bus 3, vendor 0x1234 and product 0xABCD; the IDs are
      // range-checked before they are narrowed to 16 bits.
      const auto bus = ParseHex<std::uint32_t>(v.substr(0, c1));
      const auto vendor = ParseHex<std::uint32_t>(v.substr(c1 + 1, c2 - c1 - 1));
      const auto product = ParseHex<std::uint32_t>(v.substr(c2 + 1));
      if (!bus || !vendor || !product || *vendor > 0xFFFF || *product > 0xFFFF) return std::nullopt;
      id = HidIdentity{*bus, static_cast<std::uint16_t>(*vendor), static_cast<std::uint16_t>(*product), {}};
    }
  }
  // Filled in last, since HID_NAME may come before or after HID_ID.
  if (id) id->name = std::move(name);
  return id;
}

}  // namespace tarvolin
