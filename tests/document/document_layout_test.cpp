// Header, descriptor and new-document bytes of the configuration file form.
#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "core/document/config_document.h"
#include "core/document/document_file.h"
#include "document_fixtures.h"
#include "support/temp_dir.h"

namespace tarvolin {
namespace {

using test::Encoded;

TEST(DocumentLayout, NewDocumentFileBytes) {
  test::TempDir dir;
  const auto path = (dir / "new.tvl").string();
  ASSERT_EQ(NewDocument(path), 1);
  const auto bytes = test::ToBytes(test::ReadFile(path));
  ASSERT_EQ(bytes.size(), 32832u);
  const std::vector<std::uint8_t> head(bytes.begin(), bytes.begin() + 32);
  // Multi-byte fields are stored low byte first: 0x40, 0x80, 0x00, 0x00 at offset 8 is 0x8040 =
  // 32832, the size of the file.
  const std::vector<std::uint8_t> expected = {0x46, 0x44, 0x20, 0x00, 0x03, 0x00, 0x01, 0x00, 0x40, 0x80, 0x00,
                                              0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                              0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x76};
  EXPECT_EQ(head, expected);
  // The checksum is the low byte of the sum of the 31 bytes before it. Here the sum is 0x176,
  // which leaves 0x76.
  EXPECT_EQ(bytes[31], std::accumulate(bytes.begin(), bytes.begin() + 31, 0u) & 0xFF);

  const std::vector<std::uint8_t> descriptor(bytes.begin() + 32, bytes.begin() + 64);
  const std::vector<std::uint8_t> expectedDescriptor = {
      0x4B, 0x48, 0x20, 0x00, 0x20, 0x80, 0x00, 0x00, 0x04, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00,
      0x45, 0x1D, 0xD7, 0x5A, 0x4F, 0x1C, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(descriptor, expectedDescriptor);

  // Every entry is zero except `extra` of table 0 entries 256..273.
  for (std::size_t i = 0; i < 2048; ++i) {
    // Entries follow the 32-byte header and the 32-byte descriptor, so entry 256 starts at 64 + 16
    // * 256 = 4160.
    const std::size_t at = 64 + 16 * i;
    std::uint16_t extra = 0;
    // Two runs of nine identifiers: entry 264 ends the first with 0x0309, and entry 265 starts the
    // second with 0x1301.
    if (i >= 256 && i <= 264) extra = static_cast<std::uint16_t>(0x0301 + (i - 256));
    if (i >= 265 && i <= 273) extra = static_cast<std::uint16_t>(0x1301 + (i - 265));
    for (std::size_t b = 0; b < 16; ++b) {
      // `extra` sits in bytes 2 and 3 of an entry, low byte first: 0x0301 gives 0x01, then 0x03.
      const unsigned want = b == 2 ? extra & 0xFFu : b == 3 ? extra >> 8u : 0u;
      ASSERT_EQ(bytes[at + b], want) << "entry " << i << " byte " << b;
    }
  }
}

TEST(DocumentLayout, InitHeaderTotalAndChecksum) {
  std::array<std::uint8_t, 32> header{};
  ASSERT_TRUE(InitHeader(header, 2, 22, 0));
  const auto h = ReadDocumentHeader(header);
  ASSERT_TRUE(h);
  // Each macro takes 16512 bytes whatever its length: a 512-byte head and 2000 action slots of 8
  // bytes. The total here is 32832 + 33024 + 22 = 65878.
  EXPECT_EQ(h->total, 32832u + 2 * 16512u + 22u);
  EXPECT_EQ(h->macroCount, 2);
  EXPECT_EQ(h->textBytes, 22u);
  EXPECT_EQ(h->checksum, HeaderChecksum(header));
  EXPECT_TRUE(IsValidDocumentHeader(header));
  // A total that does not fit 32 bits is refused.
  EXPECT_FALSE(InitHeader(header, 100, 0xFFFFFFF0u, 0));
  std::array<std::uint8_t, 31> shortBlock{};
  EXPECT_FALSE(InitHeader(shortBlock, 0, 0, 0));
}

struct HeaderCase {
  const char* what;
  std::function<void(std::array<std::uint8_t, 32>&)> change;
  bool valid;
};

TEST(DocumentLayout, HeaderValidationTable) {
  const std::vector<HeaderCase> cases = {
      {"unchanged", [](auto&) {}, true},
      {"magic", [](auto& h) { h[0] = 0x47; }, false},
      {"header size", [](auto& h) { h[2] = 0x21; }, false},
      {"version", [](auto& h) { h[4] = 2; }, false},
      {"word 6", [](auto& h) { h[6] = 0; }, false},
      {"text slots", [](auto& h) { h[13] = 0x04; }, false},
      {"101 macros", [](auto& h) { InitHeader(h, 101, 0, 0); }, false},
      {"100 macros", [](auto& h) { InitHeader(h, 100, 0, 0); }, true},
      {"flag 1", [](auto& h) { InitHeader(h, 0, 0, 1); }, true},
      {"flag 2", [](auto& h) { InitHeader(h, 0, 0, 2); }, false},
      {"total off", [](auto& h) { h[8] = 0x42; }, false},
      {"total below base block",
       [](auto& h) {
         InitHeader(h, 0, 0, 0);
         // Clearing the second byte of the total turns 0x8040 into 0x0040, so the header states 64
         // bytes, less than the fixed 32832.
         h[9] = 0x00;
       },
       false},
      {"checksum off by one", [](auto& h) { h[31] = static_cast<std::uint8_t>(h[31] + 1); }, false},
  };
  for (const auto& c : cases) {
    // Each case changes its own copy of a good header, so no change carries over into the next
    // case.
    std::array<std::uint8_t, 32> header{};
    InitHeader(header, 0, 0, 0);
    c.change(header);
    // Keep the checksum right unless the case is about the checksum or the total.
    if (std::string(c.what) != "checksum off by one") header[31] = HeaderChecksum(header);
    EXPECT_EQ(IsValidDocumentHeader(header), c.valid) << c.what;
  }
}

TEST(DocumentLayout, TextSlotSizesAndTotal) {
  Document d = NewDocumentValue();
  EXPECT_EQ(TextTotal(d), 0u);
  d.texts[5] = u"1234567";
  d.texts[700] = u"";
  // A text that is present counts its terminator: 7 units + 1 = 8 units, 16 bytes. An empty text
  // still takes 2 bytes, while a slot without a text takes none, so the total is 16 + 2 = 18.
  EXPECT_EQ(TextSlotSize(d.texts[5]), 16u);
  EXPECT_EQ(TextSlotSize(d.texts[700]), 2u);
  EXPECT_EQ(TextSlotSize(d.texts[6]), 0u);
  EXPECT_EQ(TextTotal(d), 18u);
  ClearTexts(d);
  EXPECT_EQ(TextTotal(d), 0u);
  EXPECT_FALSE(d.texts[5].has_value());
}

TEST(DocumentLayout, FreeMacrosAndBaseBlock) {
  Document d = NewDocumentValue();
  d.macros.push_back(test::MakeMacro(1, u"m", 2));
  FreeMacros(d);
  EXPECT_TRUE(d.macros.empty());
  FreeBaseBlock(d);
  EXPECT_EQ(d.base, nullptr);
  std::vector<std::uint8_t> out;
  // Encoding a document without its base block is refused with 0 rather than producing a partial
  // file.
  EXPECT_EQ(EncodeDocument(d, out), 0);
}

}  // namespace
}  // namespace tarvolin
