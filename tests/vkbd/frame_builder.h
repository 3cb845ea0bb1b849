#pragma once
// Request frames built by hand for the tests, independently of the core's frame
// code: report id 4, checksum = low 16 bits of the sum of bytes 3..63.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tarvolin::test {

using Frame64 = std::array<std::uint8_t, 64>;

inline Frame64 HandFrame(std::uint8_t command, std::uint8_t length, std::uint16_t offset,
                         const std::vector<std::uint8_t>& data = {}) {
  Frame64 f{};
  f[0] = 4;
  f[3] = command;
  f[4] = length;
  f[5] = static_cast<std::uint8_t>(offset & 0xFF);
  f[6] = static_cast<std::uint8_t>(offset >> 8);
  for (std::size_t i = 0; i < data.size() && i < 56; ++i) f[8 + i] = data[i];
  unsigned sum = 0;
  for (std::size_t i = 3; i < 64; ++i) sum += f[i];
  f[1] = static_cast<std::uint8_t>(sum & 0xFF);
  f[2] = static_cast<std::uint8_t>((sum >> 8) & 0xFF);
  return f;
}

// A pattern that differs at every position, so a misplaced chunk shows.
inline std::vector<std::uint8_t> Pattern(std::size_t n, std::uint8_t seed) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>((i * 7 + seed) & 0xFF);
  return v;
}

}  // namespace tarvolin::test
