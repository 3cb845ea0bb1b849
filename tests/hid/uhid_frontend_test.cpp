// The uhid events the virtual keyboard writes and its answers to the kernel's
// events, checked without /dev/uhid.
#include "vkbd/uhid_frontend.h"

#include <gtest/gtest.h>
#include <linux/input.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/device/hid/report_descriptor.h"
#include "vkbd/vkbd_descriptor.h"

namespace tarvolin::vkbd {
namespace {

using Vec = std::vector<std::uint8_t>;

// The model is built on the first call and then shared by the tests that use it, so any state one
// test leaves in it is still there for the next.
FirmwareModel& Model() {
  static FirmwareModel model([] {
    std::string error;
    auto memory = MakeFactoryMemory(FactoryOptions{}, &error);
    EXPECT_TRUE(memory) << error;
    return std::move(*memory);
  }());
  return model;
}

// Wraps a frame the way the kernel hands over an output report. The copy has no length check, so
// the frame must fit the event's data array; the callers pass 64 bytes.
uhid_event Output(const Vec& frame) {
  uhid_event e{};
  e.type = UHID_OUTPUT;
  e.u.output.rtype = UHID_OUTPUT_REPORT;
  e.u.output.size = static_cast<std::uint16_t>(frame.size());
  std::copy(frame.begin(), frame.end(), e.u.output.data);
  return e;
}

// Pads head with zeros to the 64 bytes of a full report; head may not be longer than that.
Vec Frame(std::initializer_list<std::uint8_t> head) {
  Vec f(64, 0);
  std::copy(head.begin(), head.end(), f.begin());
  return f;
}

TEST(UhidFrontend, CreateEventPresentsTheKeyboard) {
  const uhid_event e = MakeCreateEvent();
  EXPECT_EQ(e.type, static_cast<std::uint32_t>(UHID_CREATE2));
  EXPECT_EQ(e.u.create2.bus, BUS_USB);
  EXPECT_EQ(e.u.create2.vendor, 0x1D45u);
  EXPECT_EQ(e.u.create2.product, 0x5AD7u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(e.u.create2.name)), kUhidDeviceName);
  const Bytes d = VkbdReportDescriptor();
  // Equal sizes must be certain before the byte comparison below, which runs over the length of d.
  ASSERT_EQ(e.u.create2.rd_size, d.size());
  EXPECT_TRUE(std::equal(d.begin(), d.end(), e.u.create2.rd_data));
  // What the kernel is given is what enumeration recognises.
  ReportDescriptor parsed;
  ASSERT_TRUE(ParseReportDescriptor(Bytes(e.u.create2.rd_data, e.u.create2.rd_size), parsed));
  // An optional index is tested here, so collection 0 counts as found.
  EXPECT_TRUE(FindCollection(parsed, 0xFF1C, 0x92));
  EXPECT_TRUE(FindCollection(parsed, 0x0C, 0x01));
}

TEST(UhidFrontend, OutputReportsAreAnsweredByTheModel) {
  int changes = 0;
  // The callback counts the changes the responder reports, for the check at the end.
  UhidResponder responder(Model(), [&] { ++changes; });
  struct Case {
    Vec frame;
    std::uint8_t status;
  };
  // In these frames byte 1 is the sum of the bytes from 3 on: 0x03 + 0x30 = 0x33, so 0x34 is
  // refused.
  const Case cases[] = {
      {Frame({0x04, 0x01, 0x00, 0x01}), kStatusOk},                // DevBegin
      {Frame({0x04, 0x33, 0x00, 0x03, 0x30}), kStatusOk},          // DevReadInfo
      {Frame({0x04, 0x34, 0x00, 0x03, 0x30}), kStatusBadFrame},    // wrong checksum
      {Frame({0x04, 0x02, 0x00, 0x02}), kStatusOk},                // DevEnd
  };
  for (const Case& c : cases) {
    // A refused frame also gets exactly one answer. It repeats the command in byte 3 and carries
    // the result in byte 7.
    const auto answers = responder.Answer(Output(c.frame));
    ASSERT_EQ(answers.size(), 1u);
    const uhid_event& a = answers[0];
    EXPECT_EQ(a.type, static_cast<std::uint32_t>(UHID_INPUT2));
    ASSERT_EQ(a.u.input2.size, 64);
    EXPECT_EQ(a.u.input2.data[0], 4);
    EXPECT_EQ(a.u.input2.data[3], c.frame[3]);
    EXPECT_EQ(a.u.input2.data[7], c.status);
  }
  // The info reply carries the block: macro capacity 0x3F units in byte 11.
  const auto info = responder.Answer(Output(Frame({0x04, 0x33, 0x00, 0x03, 0x30})));
  ASSERT_EQ(info.size(), 1u);
  // The block starts after the 8 header bytes, so its byte 11 is byte 19 of the report.
  EXPECT_EQ(info[0].u.input2.data[8 + 11], 0x3F);
  EXPECT_EQ(changes, 0);  // reads and control frames change nothing
}

TEST(UhidFrontend, ReportRequestsAreRefusedAndTheRestIgnored) {
  // No callback is needed, since none of these events changes the model.
  UhidResponder responder(Model(), nullptr);
  uhid_event get{};
  get.type = UHID_GET_REPORT;
  get.u.get_report.id = 77;
  auto a = responder.Answer(get);
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].type, static_cast<std::uint32_t>(UHID_GET_REPORT_REPLY));
  // The kernel pairs a reply with its request by this id, so it must come back unchanged.
  EXPECT_EQ(a[0].u.get_report_reply.id, 77u);
  EXPECT_EQ(a[0].u.get_report_reply.err, EIO);
  uhid_event set{};
  set.type = UHID_SET_REPORT;
  set.u.set_report.id = 78;
  a = responder.Answer(set);
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].type, static_cast<std::uint32_t>(UHID_SET_REPORT_REPLY));
  EXPECT_EQ(a[0].u.set_report_reply.id, 78u);
  // These only tell of the device's state and expect no reply.
  for (const auto type : {UHID_START, UHID_OPEN, UHID_CLOSE, UHID_STOP}) {
    uhid_event e{};
    e.type = type;
    EXPECT_TRUE(responder.Answer(e).empty());
  }
  // The same frame is answered when sent as an output report, so only the report type can be the
  // cause of the silence.
  uhid_event feature = Output(Frame({0x04, 0x01, 0x00, 0x01}));
  feature.u.output.rtype = UHID_FEATURE_REPORT;
  EXPECT_TRUE(responder.Answer(feature).empty());
}

TEST(UhidFrontend, InputEventCarriesTheReport) {
  const auto report = ConsumerReport(0x1811);
  const uhid_event e = MakeInputEvent(report);
  EXPECT_EQ(e.type, static_cast<std::uint32_t>(UHID_INPUT2));
  // The event carries the report's own 3 bytes, not padded to 64.
  ASSERT_EQ(e.u.input2.size, 3);
  EXPECT_EQ(Vec(e.u.input2.data, e.u.input2.data + 3), (Vec{3, 0x11, 0x18}));
  EXPECT_EQ(MakeDestroyEvent().type, static_cast<std::uint32_t>(UHID_DESTROY));
}

TEST(UhidFrontend, ConsumerCommands) {
  struct Case {
    const char* line;
    std::optional<std::uint16_t> usage;
  };
  // The number is read as hex with or without 0x, so 0401 is not octal. Five digits are refused,
  // as 0x12345 does not fit 16 bits, and one bad digit refuses the whole line instead of yielding
  // the part before it.
  const Case cases[] = {{"consumer 0401", 0x0401}, {"consumer 0x1811", 0x1811}, {"consumer 1810", 0x1810},
                        {"consumer", std::nullopt}, {"consumer 12345", std::nullopt},
                        {"consumer 04g1", std::nullopt}, {"unplug", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(ParseConsumerCommand(c.line), c.usage) << c.line;
}

}  // namespace
}  // namespace tarvolin::vkbd
