/*
 * Runs report descriptors, some written out here and one from the virtual keyboard, through the
 * parser and checks each stage of the result. ParseReportDescriptor fills a ReportDescriptor with
 * top collections, their report ids and lengths; FindCollection gives a collection's index, and
 * BuildDataItems turns that index and a report kind into a list of items. ParseInputReport then
 * writes the decoded usages and values into that same list, so one list serves several reports in
 * turn. Reports start with an id byte throughout, 0 when the descriptor declares no ids, and the
 * lengths count it. ExtractBits is checked on its own.
 */
#include "core/device/hid/report_descriptor.h"

#include <gtest/gtest.h>

#include "vkbd/vkbd_descriptor.h"

#include <string>
#include <vector>

namespace tarvolin {
namespace {

using Vec = std::vector<std::uint8_t>;

// HID 1.11 appendix B.1: the boot keyboard (no report ids).
const Vec kBootKeyboard = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00, 0x25, 0x01,
    0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x01, 0x75, 0x08, 0x81, 0x01, 0x95, 0x05, 0x75, 0x01,
    0x05, 0x08, 0x19, 0x01, 0x29, 0x05, 0x91, 0x02, 0x95, 0x01, 0x75, 0x03, 0x91, 0x01, 0x95, 0x06,
    0x75, 0x08, 0x15, 0x00, 0x25, 0x65, 0x05, 0x07, 0x19, 0x00, 0x29, 0x65, 0x81, 0x00, 0xC0};

// A mouse with report id 2: buttons declared between Push and Pop (the Pop brings
// back usage page 1 and the empty sizes), constant padding, signed X/Y, a wheel
// with a physical range, an extended 32-bit usage from another page, and a long
// item that must be skipped.
const Vec kMouseDescriptor = {
    0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x85, 0x02,
    0xA4, 0x05, 0x09, 0x19, 0x01, 0x29, 0x03, 0x15, 0x00, 0x25, 0x01, 0x95, 0x03, 0x75, 0x01,
    0x81, 0x02, 0xB4,                                                  // Push .. buttons .. Pop
    0x95, 0x01, 0x75, 0x05, 0x81, 0x03,                                // 5 bits padding
    0xFE, 0x02, 0x10, 0xAA, 0xBB,                                      // long item
    0x09, 0x30, 0x09, 0x31, 0x15, 0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x02, 0x81, 0x06,  // X, Y
    0x09, 0x38, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x35, 0x00, 0x45, 0x64, 0x95, 0x01, 0x81, 0x02,  // wheel
    0x0B, 0x38, 0x02, 0x0C, 0x00, 0x15, 0x81, 0x25, 0x7F, 0x35, 0x00, 0x45, 0x00, 0x81, 0x06,  // AC Pan
    0xC0};

// A failed parse is recorded with the parser's own reason but does not stop the test: an ASSERT
// cannot be used in a function that returns a value. The caller then goes on with whatever the
// parser left in r.
ReportDescriptor MustParse(const Vec& d) {
  ReportDescriptor r;
  std::string error;
  EXPECT_TRUE(ParseReportDescriptor(d, r, &error)) << error;
  return r;
}

TEST(ReportDescriptor, KeyboardHasBothCollectionsWithTheirReports) {
  const auto bytes = vkbd::VkbdReportDescriptor();
  const ReportDescriptor r = MustParse(Vec(bytes.begin(), bytes.end()));
  EXPECT_TRUE(r.usesReportIds);
  ASSERT_EQ(r.collections.size(), 2u);
  const HidTopCollection& config = r.collections[0];
  EXPECT_EQ(config.usagePage, 0xFF1C);
  EXPECT_EQ(config.usage, 0x92);
  EXPECT_EQ(config.lengths.input, 64);
  EXPECT_EQ(config.lengths.output, 64);
  EXPECT_EQ(config.lengths.feature, 0);
  // reportIds is indexed by report kind: 0 holds the input ids, 1 the output ids.
  EXPECT_EQ(config.reportIds[0], Vec{4});
  EXPECT_EQ(config.reportIds[1], Vec{4});
  const HidTopCollection& consumer = r.collections[1];
  EXPECT_EQ(consumer.usagePage, 0x0C);
  EXPECT_EQ(consumer.usage, 0x01);
  // The id byte and one 16-bit usage make 3 bytes.
  EXPECT_EQ(consumer.lengths.input, 3);
  EXPECT_EQ(consumer.lengths.output, 0);
  EXPECT_EQ(consumer.reportIds[0], Vec{vkbd::kConsumerReportId});
  EXPECT_EQ(FindCollection(r, 0x0C, 0x01), 1u);
  // Index 0 is a real hit, so the result has to be compared with an index or nullopt, not with
  // zero.
  EXPECT_EQ(FindCollection(r, 0xFF1C, 0x92), 0u);
  EXPECT_EQ(FindCollection(r, 0x0C, 0x02), std::nullopt);
}

TEST(ReportDescriptor, ConsumerReportsGiveTheirUsage) {
  const auto bytes = vkbd::VkbdReportDescriptor();
  const ReportDescriptor r = MustParse(Vec(bytes.begin(), bytes.end()));
  // The 1 is the consumer collection's index in r.collections.
  auto items = BuildDataItems(r, 1, ReportKind::Input);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_TRUE(items[0].isButton);
  EXPECT_EQ(items[0].usagePage, 0x0C);
  EXPECT_EQ(items[0].usageMax, 0x1FFF);
  EXPECT_EQ(items[0].maxUsageCount, 1u);
  struct Case {
    Vec report;
    std::uint16_t first;
  };
  // The usage travels low byte first after the id, so 0x01, 0x04 reads as 0x0401. A value that
  // names no usage still parses: the list then starts with 0.
  const Case cases[] = {{{3, 0x01, 0x04}, 0x0401}, {{3, 0x11, 0x18}, 0x1811},
                        {{3, 0x10, 0x18}, 0x1810}, {{3, 0x00, 0x00}, 0},
                        {{3, 0x00, 0x20}, 0}};  // 0x2000 lies past the logical maximum
  for (const Case& c : cases) {
    ASSERT_TRUE(ParseInputReport(r, items, c.report));
    EXPECT_TRUE(items[0].isSet);
    EXPECT_EQ(items[0].status, 1);
    // Stops before the index below could read from an empty list.
    ASSERT_FALSE(items[0].usages.empty());
    EXPECT_EQ(items[0].usages[0], c.first) << std::hex << c.first;
  }
  // The virtual keyboard's own consumer reports decode to their usage.
  for (const std::uint16_t u : {vkbd::kConsumerLightingChanged, vkbd::kConsumerIconNormal, vkbd::kConsumerIconAlternate}) {
    // ConsumerReport builds the bytes and the parser takes them apart, so a change of layout on
    // one side alone fails here.
    const auto report = vkbd::ConsumerReport(u);
    ASSERT_TRUE(ParseInputReport(r, items, report));
    EXPECT_EQ(items[0].usages[0], u);
  }
  // A report of another id leaves the item alone.
  items[0].isSet = false;
  // The loops above left isSet true, so it is cleared first to show that this call does not set
  // it. The call itself still succeeds: a report that matches no item is not an error.
  ASSERT_TRUE(ParseInputReport(r, items, Vec{4, 0x01, 0x04}));
  EXPECT_FALSE(items[0].isSet);
}

TEST(ReportDescriptor, BootKeyboardWithoutReportIds) {
  const ReportDescriptor r = MustParse(kBootKeyboard);
  EXPECT_FALSE(r.usesReportIds);
  ASSERT_EQ(r.collections.size(), 1u);
  EXPECT_EQ(r.collections[0].usagePage, 0x01);
  EXPECT_EQ(r.collections[0].usage, 0x06);
  EXPECT_EQ(r.collections[0].lengths.input, 9);   // 8 bytes + the id byte 0
  EXPECT_EQ(r.collections[0].lengths.output, 2);  // 5 LEDs + 3 bits padding
  EXPECT_EQ(r.collections[0].reportIds[0], Vec{0});

  // Constant fields give no item, so the reserved byte between modifiers and keys is left out and
  // two items remain.
  auto items = BuildDataItems(r, 0, ReportKind::Input);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].usageMin, 0xE0);
  EXPECT_EQ(items[0].usageMax, 0xE7);
  EXPECT_EQ(items[1].usageMin, 0x00);
  EXPECT_EQ(items[1].usageMax, 0x65);
  // The count covers the whole usage page in the report, not just this item's range, so a buffer
  // of that size can hold everything pressed at once.
  EXPECT_EQ(items[0].maxUsageCount, 14u);  // 8 modifier bits + 6 key slots

  // Left Shift with 'a' and 'b': each item keeps only the usages of its range.
  const Vec report = {0x00, 0x02, 0x00, 0x04, 0x05, 0x00, 0x00, 0x00, 0x00};
  // After the id byte, 0x02 has bit 1 set, which is 0xE0 + 1 = 0xE1. The next byte is the reserved
  // one, then come six key slots holding 0x04, 0x05 and four empty ones. Empty slots are not
  // listed; the 0 at the end of each list closes it.
  ASSERT_TRUE(ParseInputReport(r, items, report));
  EXPECT_EQ(items[0].usages, (std::vector<std::uint16_t>{0xE1, 0}));
  EXPECT_EQ(items[1].usages, (std::vector<std::uint16_t>{0x04, 0x05, 0}));

  const auto leds = BuildDataItems(r, 0, ReportKind::Output);
  ASSERT_EQ(leds.size(), 1u);
  EXPECT_EQ(leds[0].usagePage, 0x08);
  EXPECT_EQ(leds[0].usageMin, 1);
  EXPECT_EQ(leds[0].usageMax, 5);
}

TEST(ReportDescriptor, MouseWithPushPopValuesAndExtendedUsage) {
  const ReportDescriptor r = MustParse(kMouseDescriptor);
  ASSERT_EQ(r.collections.size(), 1u);
  // The three buttons and their five padding bits share the first byte after the id.
  EXPECT_EQ(r.collections[0].lengths.input, 6);  // id + 1 + 2 + 1 + 1
  auto items = BuildDataItems(r, 0, ReportKind::Input);
  // One button item, then X, Y, wheel and AC Pan. X and Y come from a single field with a count of
  // 2 and still get an item each.
  ASSERT_EQ(items.size(), 5u);
  EXPECT_TRUE(items[0].isButton);
  EXPECT_EQ(items[0].usagePage, 0x09);
  struct Want {
    std::uint16_t page, usage;
  };
  // Page 1 for X, Y and the wheel shows that Pop undid the switch to page 9. The last usage
  // carries its page in its upper 16 bits: 0x000C0238 gives page 0x0C, usage 0x238, whatever page
  // is current.
  const Want want[] = {{0x01, 0x30}, {0x01, 0x31}, {0x01, 0x38}, {0x0C, 0x238}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_FALSE(items[i + 1].isButton);
    EXPECT_EQ(items[i + 1].usagePage, want[i].page) << i;
    EXPECT_EQ(items[i + 1].valueUsage, want[i].usage) << i;
  }

  const Vec report = {0x02, 0x05, 0xFF, 0x10, 0x80, 0xFE};
  // 0x05 has bits 0 and 2 set, which are buttons 1 and 3. X is 0xFF: value keeps the raw 255,
  // while scaledValue takes the sign from the negative logical minimum and gives -1. For the
  // wheel, 128 * 100 / 255 is 50.2, cut to 50. AC Pan sets both physical limits back to 0, which
  // means no scaling, so 0xFE stays -2.
  ASSERT_TRUE(ParseInputReport(r, items, report));
  EXPECT_EQ(items[0].usages, (std::vector<std::uint16_t>{1, 3, 0}));
  EXPECT_EQ(items[1].value, 0xFFu);
  EXPECT_EQ(items[1].scaledValue, -1);
  EXPECT_EQ(items[2].value, 0x10u);
  EXPECT_EQ(items[2].scaledValue, 16);
  EXPECT_EQ(items[3].value, 0x80u);
  EXPECT_EQ(items[3].scaledValue, 50);  // 128 of 0..255 on a 0..100 physical scale
  EXPECT_TRUE(items[3].scaledValid);
  EXPECT_EQ(items[4].scaledValue, -2);

  // A short report cannot give its values.
  EXPECT_FALSE(ParseInputReport(r, items, Vec{0x02, 0x05, 0xFF}));
}

// The logical range is 0 to 10. For 11 the parse succeeds and the raw value is kept, but
// scaledValid is false; the next report, with 5, makes the same item valid again.
TEST(ReportDescriptor, ValueOutsideItsLogicalRangeHasNoScaledValue) {
  const Vec d = {0x05, 0x01, 0x09, 0x01, 0xA1, 0x01, 0x09, 0x30, 0x15, 0x00, 0x25, 0x0A,
                 0x75, 0x08, 0x95, 0x01, 0x81, 0x02, 0xC0};
  const ReportDescriptor r = MustParse(d);
  auto items = BuildDataItems(r, 0, ReportKind::Input);
  ASSERT_EQ(items.size(), 1u);
  ASSERT_TRUE(ParseInputReport(r, items, Vec{0x00, 0x0B}));
  EXPECT_EQ(items[0].value, 0x0Bu);
  EXPECT_FALSE(items[0].scaledValid);
  ASSERT_TRUE(ParseInputReport(r, items, Vec{0x00, 0x05}));
  EXPECT_TRUE(items[0].scaledValid);
  EXPECT_EQ(items[0].scaledValue, 5);
}

TEST(ReportDescriptor, BrokenDescriptorsAreRefused) {
  struct Case {
    const char* name;
    Vec bytes;
    const char* reason;
  };
  // Each 0xA1, 0x01 pair opens a collection inside the one before, and each 0xA4 is one more Push.
  Vec deep;
  for (int i = 0; i < 65; ++i) deep.insert(deep.end(), {0xA1, 0x01});
  Vec pushes(17, 0xA4);
  // Multi-byte item data is low byte first: 0x01, 0x40 is 0x4001, or 16385. In "report too long"
  // size and count each pass their own check, but 256 bits times 12288 fields is 393216 bytes, so
  // the total has to be checked as well.
  const Case cases[] = {
      {"truncated short item", {0x05, 0x01, 0x06, 0x1C}, "truncated item"},
      {"truncated long item", {0xFE, 0x05, 0x00, 0x01}, "truncated long item"},
      {"pop without push", {0xB4}, "Pop without Push"},
      {"stray end collection", {0xC0}, "End Collection without Collection"},
      {"unclosed collection", {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01}, "collection not closed"},
      {"report id 0", {0x85, 0x00}, "invalid report id"},
      {"report size 257", {0x76, 0x01, 0x01}, "report size too large"},
      {"report count 16385", {0x96, 0x01, 0x40}, "report count too large"},
      {"input outside collection", {0x75, 0x08, 0x95, 0x01, 0x81, 0x02}, "outside a collection"},
      {"usage minimum above maximum", {0xA1, 0x01, 0x19, 0x05, 0x29, 0x01}, "Usage Minimum above"},
      {"usage maximum alone", {0x29, 0x05}, "without Usage Minimum"},
      {"usage minimum alone", {0xA1, 0x01, 0x19, 0x05, 0x81, 0x02, 0xC0}, "without Usage Maximum"},
      {"range over two pages", {0x1B, 0x01, 0, 0x0C, 0, 0x2B, 0x05, 0, 0x0D, 0}, "two usage pages"},
      {"report too long", {0xA1, 0x01, 0x76, 0x00, 0x01, 0x96, 0x00, 0x30, 0x81, 0x02, 0xC0}, "report too long"},
      {"collections too deep", deep, "nested too deep"},
      {"push too deep", pushes, "Push nested too deep"},
  };
  for (const Case& c : cases) {
    ReportDescriptor r;
    // A leftover entry shows that a failed parse empties the result, so a caller never sees old or
    // half-read collections.
    r.collections.resize(1);
    std::string error;
    EXPECT_FALSE(ParseReportDescriptor(c.bytes, r, &error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    EXPECT_TRUE(r.collections.empty() && r.fields.empty()) << c.name;
  }
}

// No bytes at all is a valid descriptor, and a collection index past the end gives an empty item
// list.
TEST(ReportDescriptor, EmptyDescriptorHasNoCollections) {
  const ReportDescriptor r = MustParse({});
  EXPECT_TRUE(r.collections.empty());
  EXPECT_TRUE(BuildDataItems(r, 0, ReportKind::Input).empty());
}

TEST(ReportDescriptor, ExtractBitsAcrossBytes) {
  const Vec b = {0xA5, 0x3C, 0xFF, 0x01, 0x80};
  struct Case {
    std::uint32_t offset, count;
    std::optional<std::uint32_t> want;
  };
  // Bits count from the lowest bit of the first byte. At offset 4 the upper half of 0xA5 becomes
  // the low digit and the lower half of 0x3C the high one: 0xCA. The buffer has 40 bits, so 33 + 8
  // = 41 runs past its end and gives nullopt, as does a count outside 1 to 32.
  const Case cases[] = {
      {0, 8, 0xA5},         {4, 8, 0xCA},        {1, 3, 0x2},         {8, 16, 0xFF3C},
      {0, 32, 0x01FF3CA5},  {8, 32, 0x8001FF3C}, {39, 1, 1},          {38, 2, 2},
      {33, 8, std::nullopt}, {0, 0, std::nullopt}, {0, 33, std::nullopt}, {40, 1, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ExtractBits(b, c.offset, c.count), c.want) << c.offset << "+" << c.count;
}

}  // namespace
}  // namespace tarvolin
