/*
 * Checks the built-in factory key map as one flat page of bytes, in which position p starts at
 * byte 3 * p. One test compares sampled positions with literal values; the other counts the
 * entries in use and checks that the rest of the page is zero. Both only read the page, so they
 * share no state and can run in either order.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "core/common/hex.h"
#include "core/device/factory_key_map.h"

namespace tarvolin {
namespace {

struct PositionCase {
  std::size_t position;
  std::uint8_t kind, sub, data;
};

// Samples across the table: firmware positions, modifiers, keys, the two odd
// firmware entries and positions the built-in copy leaves empty.
TEST(FactoryKeyMap, ListedAndEmptyPositions) {
  const PositionCase cases[] = {
      {0, 0x05, 0x00, 0x00},   {5, 0x05, 0x00, 0x00},   {6, 0x00, 0x00, 0x00},
      {7, 0x00, 0x00, 0x00},   {8, 0x02, 0x02, 0x29},   {12, 0x02, 0x01, 0x02},
      {13, 0x02, 0x01, 0x01},  {19, 0x02, 0x02, 0x04},  {45, 0x02, 0x01, 0x40},
      {53, 0x05, 0x02, 0x02},  {61, 0x02, 0x02, 0x65},  {100, 0x02, 0x01, 0x20},
      {105, 0x02, 0x02, 0x2E}, {107, 0x02, 0x02, 0x31}, {108, 0x00, 0x00, 0x00},
      {125, 0x00, 0x00, 0x00},
  };
  const auto& page = BuiltInFactoryKeyMap();
  for (const auto& c : cases) {
    // Position 19 starts at byte 57, so its kind, sub and data are bytes 57 to 59.
    const std::size_t at = c.position * kKeyMapEntrySize;
    EXPECT_EQ(page[at], c.kind) << "position " << c.position;
    EXPECT_EQ(page[at + 1], c.sub) << "position " << c.position;
    EXPECT_EQ(page[at + 2], c.data) << "position " << c.position;
  }
}

TEST(FactoryKeyMap, CountsAndTail) {
  const auto& page = BuiltInFactoryKeyMap();
  int listed = 0;
  for (std::size_t p = 0; p < kKeyMapPositions; ++p) {
    const std::size_t at = p * kKeyMapEntrySize;
    // One non-zero byte is enough to count, so position 0 with 05 00 00 is listed and position 6
    // with 00 00 00 is not.
    if (page[at] != 0 || page[at + 1] != 0 || page[at + 2] != 0) ++listed;
  }
  EXPECT_EQ(listed, 91);
  for (std::size_t i = kKeyMapTailOffset; i < kKeyPageSize; ++i) EXPECT_EQ(page[i], 0) << i;
  // Positions 16..19 in one piece: Caps Lock, 1, Q, A.
  EXPECT_EQ(ToHex(Bytes(page).subspan(16 * 3, 12)), "02023a02021e0202140202" "04");
}

}  // namespace
}  // namespace tarvolin
