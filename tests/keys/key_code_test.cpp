/*
 * Checks the two conversions between key codes and table rows. KeyRowOf folds several codes onto
 * one row, while KeyCodeOfRow gives one code per row, so a round trip is promised from rows and
 * from the table's own keys, not from any code: 0x0FF goes to row 255 and comes back as 0x17F.
 */
#include <gtest/gtest.h>

#include "core/keys/key_code.h"
#include "core/keys/key_table.h"

namespace tarvolin {
namespace {

struct CodeCase {
  KeyCode code;
  std::uint16_t row;
};

TEST(KeyRowOf, FoldsExtendedCodesAndGKeyCodes) {
  const CodeCase cases[] = {
      {0x000, 0},     {0x001, 1},     {0x07F, 127},  {0x0FF, 255},  // plain codes are their row
      {0x100, 128},   {0x11D, 157},   {0x136, 182},  {0x17E, 254},
      {0x17F, 255},   // shares row 255 with 0x0FF
      {0x180, 0},     {0x1FF, 127},   // 0x180..0x1FF wrap onto rows 0..127
      {0x200, 0x100}, {0x208, 0x108}, {0x211, 0x111},  // G key codes -> G entries
  };
  for (const auto& c : cases) EXPECT_EQ(KeyRowOf(c.code), c.row) << std::hex << c.code;
}

TEST(KeyCodeOfRow, LowRowsAreCodesHighRowsAreExtended) {
  EXPECT_EQ(KeyCodeOfRow(0), 0x000);
  EXPECT_EQ(KeyCodeOfRow(127), 0x07F);
  EXPECT_EQ(KeyCodeOfRow(128), 0x100);
  EXPECT_EQ(KeyCodeOfRow(157), 0x11D);
  EXPECT_EQ(KeyCodeOfRow(255), 0x17F);
}

TEST(KeyCodeOfRow, EveryRowRoundTrips) {
  // The counter is wider than the row type, since an eight-bit one would wrap to 0 after 255.
  for (unsigned row = 0; row < kKeyRowCount; ++row) {
    const KeyCode code = KeyCodeOfRow(static_cast<std::uint8_t>(row));
    EXPECT_EQ(KeyRowOf(code), row);
  }
}

TEST(KeyCodeOfRow, EveryTableKeyRoundTrips) {
  for (const auto& e : KeyTableEntries()) {
    const auto row = KeyRowOf(e.code);
    ASSERT_LT(row, kKeyRowCount);
    EXPECT_EQ(KeyCodeOfRow(static_cast<std::uint8_t>(row)), e.code) << std::hex << e.code;
  }
}

}  // namespace
}  // namespace tarvolin
