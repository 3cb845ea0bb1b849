/*
 * Checks the byte-field helpers and the hex conversion at their limits, where a refused read or
 * conversion gives nullopt and a refused write gives false.
 */
#include <gtest/gtest.h>

#include <array>

#include "core/common/hex.h"
#include "core/common/le_bytes.h"

namespace tarvolin {
namespace {

TEST(LeBytes, ReadsLittleEndianAndRefusesFieldsPastTheEnd) {
  const std::array<std::uint8_t, 5> b{0x46, 0x44, 0x01, 0x02, 0x03};
  EXPECT_EQ(GetU16LE(b, 0), 0x4446);
  EXPECT_EQ(GetU32LE(b, 1), 0x03020144u);
  // Two bytes from offset 4 would need index 5, but the last one is 4.
  EXPECT_EQ(GetU16LE(b, 4), std::nullopt);
  EXPECT_EQ(GetU32LE(b, 2), std::nullopt);
  EXPECT_EQ(GetU8(b, 5), std::nullopt);
  // SIZE_MAX - 1 plus 4 wraps round to 2, which a plain sum would accept as inside the five bytes.
  EXPECT_EQ(GetU32LE(b, SIZE_MAX - 1), std::nullopt);  // no wrap-around in the check
}

TEST(LeBytes, WriteThenReadRoundTrips) {
  std::array<std::uint8_t, 6> b{};
  ASSERT_TRUE(PutU16LE(b, 0, 0xBEEF));
  ASSERT_TRUE(PutU32LE(b, 2, 0x12345678));
  EXPECT_EQ(b[0], 0xEF);
  EXPECT_EQ(b[1], 0xBE);
  EXPECT_EQ(b[2], 0x78);
  EXPECT_EQ(GetU32LE(b, 2), 0x12345678u);
  // Offset 3 plus four bytes ends at 7, past the six there are.
  EXPECT_FALSE(PutU32LE(b, 3, 1));
  EXPECT_EQ(b[5], 0x12);  // a refused write leaves the bytes alone
}

TEST(Hex, RoundTripAndBadInput) {
  const std::array<std::uint8_t, 3> b{0x04, 0xAB, 0xFF};
  EXPECT_EQ(ToHex(b), "04abff");
  EXPECT_EQ(FromHex("04ABff"), std::vector<std::uint8_t>({0x04, 0xAB, 0xFF}));
  EXPECT_EQ(FromHex("04a"), std::nullopt);
  EXPECT_EQ(FromHex("0g"), std::nullopt);
}

}  // namespace
}  // namespace tarvolin
