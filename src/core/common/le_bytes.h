#pragma once
// Little-endian field access on byte spans. Every wire and file format of the
// keyboard is little-endian; these helpers are the only place bytes become
// integers, and each one checks that the field lies inside the span.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tarvolin {

using Bytes = std::span<const std::uint8_t>;
using MutableBytes = std::span<std::uint8_t>;

constexpr bool Fits(std::size_t size, std::size_t offset, std::size_t width) {
  return offset <= size && width <= size - offset;
}

constexpr std::optional<std::uint8_t> GetU8(Bytes b, std::size_t off) {
  if (!Fits(b.size(), off, 1)) return std::nullopt;
  return b[off];
}

constexpr std::optional<std::uint16_t> GetU16LE(Bytes b, std::size_t off) {
  if (!Fits(b.size(), off, 2)) return std::nullopt;
  return static_cast<std::uint16_t>(b[off] | (b[off + 1] << 8));
}

constexpr std::optional<std::uint32_t> GetU32LE(Bytes b, std::size_t off) {
  if (!Fits(b.size(), off, 4)) return std::nullopt;
  return static_cast<std::uint32_t>(b[off]) | (static_cast<std::uint32_t>(b[off + 1]) << 8) |
         (static_cast<std::uint32_t>(b[off + 2]) << 16) | (static_cast<std::uint32_t>(b[off + 3]) << 24);
}

constexpr bool PutU8(MutableBytes b, std::size_t off, std::uint8_t v) {
  if (!Fits(b.size(), off, 1)) return false;
  b[off] = v;
  return true;
}

constexpr bool PutU16LE(MutableBytes b, std::size_t off, std::uint16_t v) {
  if (!Fits(b.size(), off, 2)) return false;
  b[off] = static_cast<std::uint8_t>(v & 0xFF);
  b[off + 1] = static_cast<std::uint8_t>(v >> 8);
  return true;
}

constexpr bool PutU32LE(MutableBytes b, std::size_t off, std::uint32_t v) {
  if (!Fits(b.size(), off, 4)) return false;
  for (std::size_t i = 0; i < 4; ++i) b[off + i] = static_cast<std::uint8_t>(v >> (8 * i));
  return true;
}

}  // namespace tarvolin
