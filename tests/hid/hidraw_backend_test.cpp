// Enumeration over a sysfs tree laid out in a temporary folder, the names of
// collection paths and uevent files, and the device-scheme registry.
#include "core/device/hid/hidraw_backend.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "core/device/hid/hidraw_paths.h"
#include "support/temp_dir.h"
#include "vkbd/vkbd_descriptor.h"

namespace tarvolin {
namespace {

namespace fs = std::filesystem;

// Formatting and parsing must be inverses: the node, '#', then page and usage as four lower-case
// hex digits each, so usage 0x92 is written "0092".
TEST(HidrawPaths, CollectionPathRoundTrip) {
  struct Case {
    const char* node;
    std::uint16_t page, usage;
    const char* text;
  };
  // Covers zero padding, the largest page value, a node number of two digits and a node outside
  // /dev, which the parser itself accepts.
  const Case cases[] = {{"/dev/hidraw3", 0xFF1C, 0x92, "/dev/hidraw3#ff1c:0092"},
                        {"/dev/hidraw0", 0x000C, 0x0001, "/dev/hidraw0#000c:0001"},
                        {"/tmp/x/hidraw12", 0xFFFF, 0x0000, "/tmp/x/hidraw12#ffff:0000"}};
  for (const Case& c : cases) {
    EXPECT_EQ(FormatCollectionPath(c.node, c.page, c.usage), c.text);
    const auto parsed = ParseCollectionPath(c.text);
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(parsed->node, c.node);
    EXPECT_EQ(parsed->usagePage, c.page);
    EXPECT_EQ(parsed->usage, c.usage);
  }
  // Upper-case hex is read too.
  EXPECT_TRUE(ParseCollectionPath("/dev/hidraw3#FF1C:0092"));
  // Each entry breaks one rule: a missing part, too few or too many digits, a node name without a
  // proper number, a relative path, or a character that is not hex. The "-f1c" case matters
  // because the usual number conversions would accept a sign.
  for (const char* bad : {"/dev/hidraw3", "/dev/hidraw3#ff1c", "/dev/hidraw3#ff1c:92", "/dev/hidraw3#ff1c:00921",
                          "/dev/hidrawx#ff1c:0092", "/dev/sda#ff1c:0092", "hidraw3#ff1c:0092",
                          "/dev/hidraw#ff1c:0092", "/dev/hidraw3#gf1c:0092", "/dev/hidraw3#-f1c:0092"})
    EXPECT_FALSE(ParseCollectionPath(bad)) << bad;
}

// HID_ID holds bus, vendor and product in hex. The last two are padded to eight digits but must
// fit 16 bits, so 00001D45 becomes 0x1D45.
TEST(HidrawPaths, UeventIdentity) {
  const auto id = ParseHidUevent(
      "DRIVER=hid-generic\nHID_ID=0003:00001D45:00005AD7\nHID_NAME=Tarvolin Keyboard\nHID_PHYS=usb-1/input1\n");
  ASSERT_TRUE(id);
  EXPECT_EQ(id->bus, 3u);
  EXPECT_EQ(id->vendor, 0x1D45);
  EXPECT_EQ(id->product, 0x5AD7);
  EXPECT_EQ(id->name, "Tarvolin Keyboard");
  // 00011D45 has to be refused, not cut to 16 bits: the cut value would be 0x1D45, the keyboard's
  // own vendor id.
  for (const char* bad : {"HID_NAME=x\n", "HID_ID=0003:00001D45\n", "HID_ID=0003:00011D45:00005AD7\n",
                          "HID_ID=0003:zz:00005AD7\n", ""})
    EXPECT_FALSE(ParseHidUevent(bad)) << bad;
}

// Lays out the two roots the backend is given, "sys" for attributes and "dev" for nodes, inside a
// temporary folder. AddNode fills only "sys", so listing has to work from the attribute files
// without opening a node.
class FakeSysfs : public ::testing::Test {
 protected:
  void AddNode(const std::string& name, const std::string& uevent, Bytes descriptor) {
    const fs::path dev = dir_ / "sys" / "class" / "hidraw" / name / "device";
    fs::create_directories(dev);
    test::WriteFile(dev / "uevent", uevent);
    // The string is built from a byte range because a descriptor may contain zero bytes, which
    // would end a C string early.
    test::WriteFile(dev / "report_descriptor", std::string(descriptor.begin(), descriptor.end()));
  }
  HidrawRoots Roots() const { return {(dir_ / "sys").string(), (dir_ / "dev").string()}; }
  std::string Dev(const std::string& rest) const { return (dir_ / "dev").string() + "/" + rest; }

  test::TempDir dir_;
};

const std::uint8_t kMouse[] = {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x05, 0x09, 0x19, 0x01, 0x29, 0x03,
                               0x15, 0x00, 0x25, 0x01, 0x95, 0x03, 0x75, 0x01, 0x81, 0x02, 0xC0};
const std::uint8_t kBroken[] = {0xA1, 0x01};

// Nodes are added out of order to exercise the sorting. Four entries are expected: two collections
// from hidraw2 and one each from hidraw10 and the node with the huge number.
TEST_F(FakeSysfs, ListsEveryTopLevelCollectionOfEveryNode) {
  AddNode("hidraw10", "HID_ID=0003:0000046D:0000C077\nHID_NAME=Mouse\n", kMouse);
  AddNode("hidraw99999999999999999999", "HID_ID=0003:0000046D:0000C077\n", kMouse);  // number past range
  AddNode("hidraw2", "HID_ID=0003:00001D45:00005AD7\nHID_NAME=Tarvolin\n", vkbd::VkbdReportDescriptor());
  AddNode("hidraw3", "HID_ID=0003:00001D45:00005AD7\n", kBroken);  // skipped: bad descriptor
  AddNode("hidraw4", "NO_ID=1\n", kMouse);                          // skipped: no HID_ID
  // A folder with neither a hidraw name nor a device entry must not upset the listing.
  fs::create_directories(dir_ / "sys" / "class" / "hidraw" / "notanode");

  auto backend = MakeHidrawBackend("", Roots());
  ASSERT_NE(backend, nullptr);
  std::vector<HidCollectionInfo> list;
  ASSERT_TRUE(backend->Enumerate(list));
  ASSERT_EQ(list.size(), 4u);
  // A number too large to convert does not drop the node: it sorts last and keeps its name
  // unchanged. It also has no HID_NAME, so a name is not required.
  EXPECT_EQ(list[3].path, Dev("hidraw99999999999999999999#0001:0002"));
  EXPECT_EQ(list[0].path, Dev("hidraw2#ff1c:0092"));
  EXPECT_EQ(list[0].vendor, 0x1D45);
  EXPECT_EQ(list[0].product, 0x5AD7);
  EXPECT_EQ(list[0].usagePage, 0xFF1C);
  EXPECT_EQ(list[0].usage, 0x92);
  EXPECT_EQ(list[1].path, Dev("hidraw2#000c:0001"));
  EXPECT_EQ(list[1].usagePage, 0x0C);
  EXPECT_EQ(list[2].path, Dev("hidraw10#0001:0002"));  // numeric order: 2 before 10
  EXPECT_EQ(list[2].vendor, 0x046D);

  // A backend tied to one node lists only that node.
  auto one = MakeHidrawBackend(Dev("hidraw10"), Roots());
  ASSERT_NE(one, nullptr);
  // The list still holds the four earlier entries, so a size of 1 also shows that Enumerate
  // replaces the contents instead of appending.
  ASSERT_TRUE(one->Enumerate(list));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].usage, 0x02);
}

// Neither root exists here. That counts as success with no devices, not as an error, and the two
// entries put in beforehand must be gone.
TEST_F(FakeSysfs, NoHidrawDriverIsAnEmptyList) {
  auto backend = MakeHidrawBackend("", Roots());
  std::vector<HidCollectionInfo> list(2);
  EXPECT_TRUE(backend->Enumerate(list));
  EXPECT_TRUE(list.empty());
}

TEST_F(FakeSysfs, OpenRefusesWhatIsNotAHidrawCollection) {
  auto backend = MakeHidrawBackend("", Roots());
  std::string error;
  // The path is refused by its form, before any attempt to open it, as the error text shows.
  EXPECT_EQ(backend->Open("/etc/passwd", true, true, &error), nullptr);
  EXPECT_NE(error.find("not a hidraw collection path"), std::string::npos) << error;
  error.clear();
  // A node outside the device folder is never opened.
  EXPECT_EQ(backend->Open("/tmp/hidraw1#ff1c:0092", true, true, &error), nullptr);
  EXPECT_NE(error.find("not a hidraw collection path"), std::string::npos) << error;
  error.clear();
  // This path is well formed and inside the device folder, so it gets as far as the open and fails
  // there. The message names the node without the collection suffix.
  EXPECT_EQ(backend->Open(Dev("hidraw7#ff1c:0092"), true, true, &error), nullptr);
  EXPECT_NE(error.find("cannot open " + Dev("hidraw7")), std::string::npos) << error;
  EXPECT_FALSE(backend->StillPresent(Dev("hidraw7#ff1c:0092")));
  // A plain file where the node should be is neither present nor a HID device.
  fs::create_directories(dir_ / "dev");
  test::WriteFile(dir_ / "dev" / "hidraw8", "x");
  EXPECT_FALSE(backend->StillPresent(Dev("hidraw8#ff1c:0092")));
  // Opening a plain file works, so the refusal has to come from a later check that the node really
  // is a hidraw device.
  EXPECT_EQ(backend->Open(Dev("hidraw8#ff1c:0092"), true, true, &error), nullptr);
  EXPECT_NE(error.find("not a HID raw device"), std::string::npos) << error;
}

// The advice depends on errno. EACCES points to the udev rules file and a replug, since rules are
// applied when the node is created; EBUSY speaks of exclusive use; ENOENT must not mention udev,
// as a permission rule cannot bring back a missing node.
TEST(HidrawOpenError, NamesTheNodeAndTheFix) {
  const std::string denied = HidrawOpenError("/dev/hidraw5", EACCES);
  EXPECT_NE(denied.find("/dev/hidraw5"), std::string::npos);
  EXPECT_NE(denied.find("data/60-tarvolin.rules"), std::string::npos);
  EXPECT_NE(denied.find("replug"), std::string::npos);
  const std::string busy = HidrawOpenError("/dev/hidraw5", EBUSY);
  EXPECT_NE(busy.find("/dev/hidraw5"), std::string::npos);
  EXPECT_NE(busy.find("exclusively"), std::string::npos);
  EXPECT_EQ(HidrawOpenError("/dev/hidraw5", ENOENT).find("udev"), std::string::npos);
}

// Hands its argument back as the path of its one entry, so a test can see exactly what the
// registry passed to the factory. Enumerate appends without clearing, so callers start with an
// empty list.
class NullBackend : public HidBackend {
 public:
  explicit NullBackend(std::string arg) : arg_(std::move(arg)) {}
  bool Enumerate(std::vector<HidCollectionInfo>& out) override {
    out.push_back({arg_, 1, 2, 3, 4});
    return true;
  }
  std::unique_ptr<HidChannel> Open(const std::string&, bool, bool, std::string*) override { return nullptr; }
  bool StillPresent(const std::string&) override { return false; }

 private:
  std::string arg_;
};

TEST(HidBackendRegistry, SchemesAndArguments) {
  std::string error;
  EXPECT_NE(MakeHidBackend("hidraw", &error), nullptr);
  EXPECT_NE(MakeHidBackend("hidraw:/dev/hidraw3", &error), nullptr);
  // Creating a backend does not need the socket to be there, but an empty argument, as in the next
  // check, is refused.
  EXPECT_NE(MakeHidBackend("vkbd:/tmp/no-such.sock", &error), nullptr);
  EXPECT_EQ(MakeHidBackend("vkbd:", &error), nullptr);
  // A known scheme with a bad argument and an unknown scheme get different messages; the second
  // also names a scheme that would work.
  EXPECT_EQ(MakeHidBackend("hidraw:/etc/passwd", &error), nullptr);
  EXPECT_NE(error.find("cannot use device \"hidraw:/etc/passwd\""), std::string::npos) << error;
  error.clear();
  EXPECT_EQ(MakeHidBackend("nosuch:x", &error), nullptr);
  EXPECT_NE(error.find("unknown device"), std::string::npos) << error;
  EXPECT_NE(error.find("hidraw"), std::string::npos) << error;

  RegisterHidBackend("unittest", [](std::string_view arg) { return std::make_unique<NullBackend>(std::string(arg)); });
  auto b = MakeHidBackend("unittest:a:b", &error);
  ASSERT_NE(b, nullptr);
  std::vector<HidCollectionInfo> list;
  ASSERT_TRUE(b->Enumerate(list));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].path, "a:b");  // everything after the first ':' is the argument
}

}  // namespace
}  // namespace tarvolin
