/*
 * Checks the wire format from both sides: structs go through their encoder and decoder and come
 * back with the same fields, while payloads that are cut short, too long or hold an impossible
 * flag are refused. The socket tests then cover framing, with one end of a connected pair writing
 * and the other reading through ReceiveWire, which returns 1 for a message, 0 for a time-out and
 * -1 for a broken stream.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include "core/common/hex.h"
#include "core/device/hid/vkbd_wire.h"

namespace tarvolin {
namespace {

TEST(VkbdWire, ListRoundTripAndKnownBytes) {
  WireList list;
  list.present = true;
  list.generation = 0x01020304;
  list.vendor = 0x1D45;
  list.product = 0x5AD7;
  list.collections = {{0xFF1C, 0x92, {64, 64, 0}}, {0x0C, 0x01, {3, 0, 0}}};
  list.descriptor = {0x06, 0x1C, 0xFF};
  const auto bytes = EncodeWireList(list);
  // Numbers go low byte first, so generation 0x01020304 becomes 04030201. The 02 after the product
  // counts the collections, each five 16-bit numbers, and the last 0300 is the descriptor's length
  // ahead of its three bytes.
  EXPECT_EQ(ToHex(bytes),
            "01" "04030201" "451d" "d75a" "02"
            "1cff" "9200" "4000" "4000" "0000"
            "0c00" "0100" "0300" "0000" "0000"
            "0300" "061cff");
  const auto back = DecodeWireList(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->generation, list.generation);
  EXPECT_EQ(back->collections.size(), 2u);
  EXPECT_EQ(back->collections[1].lengths.input, 3);
  EXPECT_EQ(back->descriptor, list.descriptor);
  // Every cut-off prefix and a trailing extra byte are refused.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    EXPECT_FALSE(DecodeWireList(Bytes(bytes).first(n))) << n;
  }
  auto longer = bytes;
  longer.push_back(0);
  EXPECT_FALSE(DecodeWireList(longer));
}

TEST(VkbdWire, SmallPayloadsRoundTrip) {
  const auto presence = DecodeWirePresence(EncodeWirePresence({true, 7}));
  ASSERT_TRUE(presence);
  EXPECT_TRUE(presence->present);
  EXPECT_EQ(presence->generation, 7u);
  // A flag byte and a four-byte generation are needed, so four bytes are one too few.
  EXPECT_FALSE(DecodeWirePresence(std::vector<std::uint8_t>{1, 0, 0, 0}));
  EXPECT_FALSE(DecodeWirePresence(std::vector<std::uint8_t>{2, 0, 0, 0, 0}));  // flags are 0 or 1

  const auto open = DecodeWireOpen(EncodeWireOpen({0x000C, 0x0001}));
  ASSERT_TRUE(open);
  EXPECT_EQ(open->usagePage, 0x0C);
  EXPECT_FALSE(DecodeWireOpen(std::vector<std::uint8_t>{1, 2, 3}));

  const auto reply = DecodeWireOpenReply(EncodeWireOpenReply({false, 9, "unplugged"}));
  ASSERT_TRUE(reply);
  EXPECT_FALSE(reply->ok);
  EXPECT_EQ(reply->generation, 9u);
  EXPECT_EQ(reply->text, "unplugged");

  const auto ctl = DecodeWireCtlReply(EncodeWireCtlReply({true, 0, "sent"}));
  ASSERT_TRUE(ctl);
  EXPECT_TRUE(ctl->ok);
  EXPECT_EQ(ctl->text, "sent");
  // An empty payload is not taken for a reply with empty text.
  EXPECT_FALSE(DecodeWireCtlReply({}));

  const auto out = DecodeWireReportOut(EncodeWireReportOut({42, {4, 1, 0, 1}}));
  ASSERT_TRUE(out);
  EXPECT_EQ(out->sequence, 42u);
  EXPECT_EQ(ToHex(out->report), "04010001");
  EXPECT_FALSE(DecodeWireReportOut(std::vector<std::uint8_t>{1, 2}));

  const auto done = DecodeWireWriteDone(EncodeWireWriteDone({42, true}));
  ASSERT_TRUE(done);
  EXPECT_EQ(done->sequence, 42u);
  EXPECT_TRUE(done->taken);
}

// Owns both ends and closes them when the scope ends, so it must not be copied: the copy would
// close the same descriptors again.
struct SocketPair {
  int fd[2] = {-1, -1};
  SocketPair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fd), 0); }
  ~SocketPair() {
    ::close(fd[0]);
    ::close(fd[1]);
  }
};

TEST(VkbdWire, MessagesOverASocket) {
  SocketPair s;
  const std::uint8_t payload[] = {1, 2, 3};
  ASSERT_TRUE(SendWire(s.fd[0], WireType::ReportIn, payload));
  // Sent before the first message is read, so both lie in the stream together and the receiver has
  // to stop exactly where the first one ends.
  ASSERT_TRUE(SendWire(s.fd[0], WireType::Gone, {}));
  WireMessage m;
  ASSERT_EQ(ReceiveWire(s.fd[1], m, 1000), 1);
  EXPECT_EQ(m.type, WireType::ReportIn);
  EXPECT_EQ(ToHex(m.payload), "010203");
  ASSERT_EQ(ReceiveWire(s.fd[1], m, 1000), 1);
  EXPECT_EQ(m.type, WireType::Gone);
  // The same WireMessage is reused, so the three bytes of the earlier report must be gone.
  EXPECT_TRUE(m.payload.empty());
  EXPECT_EQ(ReceiveWire(s.fd[1], m, 20), 0);  // nothing more: time-out
  std::vector<std::uint8_t> tooBig(kWireMaxPayload + 1);
  EXPECT_FALSE(SendWire(s.fd[0], WireType::ReportIn, tooBig));
}

TEST(VkbdWire, MalformedStreamsRefused) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  // A header is type, reserved byte and 16-bit length, low byte first: 0x01, 0x10 reads as 0x1001,
  // or 4097. The cut-off payload announces four bytes and brings two.
  const Case cases[] = {
      {"reserved byte set", {0x86, 1, 0, 0}},
      {"payload above the limit", {0x86, 0, 0x01, 0x10}},  // 4097
      {"cut-off payload", {0x86, 0, 4, 0, 1, 2}},
      {"cut-off header", {0x86, 0}},
  };
  for (const auto& c : cases) {
    SocketPair s;
    // Writing is shut down after these bytes so that the reader meets the end of the stream; with
    // the end left open, a cut-off message would look like one still on its way.
    ASSERT_EQ(::write(s.fd[0], c.bytes.data(), c.bytes.size()),
              static_cast<ssize_t>(c.bytes.size()));
    ::shutdown(s.fd[0], SHUT_WR);
    WireMessage m;
    EXPECT_EQ(ReceiveWire(s.fd[1], m, 1000), -1) << c.name;
  }
}

}  // namespace
}  // namespace tarvolin
