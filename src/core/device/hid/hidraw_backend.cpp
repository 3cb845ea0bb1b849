/*
 * Lists HID collections from sysfs and opens them as channels through the device node. Enumerate
 * turns each node's descriptor into one path per top-level collection; Open takes such a path
 * apart again, checks the node with ioctls and looks up the collection by usage page and usage.
 * Open also records the node's device number, which StillPresent compares with the current one.
 * That record is the only state that changes after construction, and mutex_ guards it.
 */
#include "core/device/hid/hidraw_backend.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <system_error>

#include "core/device/hid/hidraw_channel.h"
#include "core/device/hid/hidraw_hotplug.h"
#include "core/device/hid/hidraw_paths.h"
#include "core/device/hid/report_descriptor.h"
#include "core/platform/unique_fd.h"

namespace tarvolin {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxDescriptorSize = HID_MAX_DESCRIPTOR_SIZE;
constexpr std::string_view kRuleFile = "data/60-tarvolin.rules";

// Asks for one byte more than limit, so a file that is too long can be told from one that just
// fits: with limit 4096, a count of 4096 is accepted and 4097 gives nullopt. Reaching the end
// early sets the stream's eof and fail bits but not bad, so a short file is no error.
std::optional<std::string> ReadSmallFile(const fs::path& p, std::size_t limit) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text;
  text.resize(limit + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  const auto got = static_cast<std::size_t>(in.gcount());
  if (got > limit || in.bad()) return std::nullopt;
  text.resize(got);
  return text;
}

// The N of "hidrawN", for listing nodes in numeric order (past range: last).
std::uint64_t NodeNumber(const std::string& name) {
  // Relies on the caller having passed the name through IsHidrawNodePath, as the prefix is skipped
  // unchecked. Comparing numbers puts "hidraw9" before "hidraw10", which text order would reverse.
  const std::string_view digits = std::string_view(name).substr(std::strlen("hidraw"));
  std::uint64_t n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  return ec == std::errc{} && end == digits.data() + digits.size() ? n : UINT64_MAX;
}

// Longest input report of any collection of the node.
std::size_t LongestInput(const ReportDescriptor& d) {
  std::size_t n = 0;
  for (const HidTopCollection& c : d.collections) n = std::max<std::size_t>(n, c.lengths.input);
  return n;
}

class HidrawBackend final : public HidBackend {
 public:
  HidrawBackend(std::string onlyNode, HidrawRoots roots) : onlyNode_(std::move(onlyNode)), roots_(std::move(roots)) {}

  bool Enumerate(std::vector<HidCollectionInfo>& out) override {
    out.clear();
    const fs::path dir = fs::path(roots_.sys) / "class" / "hidraw";
    std::error_code ec;
    // An absent directory leaves ec clear and gives true with an empty list; a check that itself
    // fails sets ec and gives false.
    if (!fs::exists(dir, ec)) return !ec;  // no hidraw driver loaded: nothing to list
    std::vector<std::string> names;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (IsHidrawNodePath("/" + name)) names.push_back(name);
    }
    // A listing cut short by an error counts as a failure, not as a shorter list of nodes.
    if (ec) return false;
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return NodeNumber(a) < NodeNumber(b); });
    for (const std::string& name : names) {
      const std::string node = (fs::path(roots_.dev) / name).string();
      if (!onlyNode_.empty() && node != onlyNode_) continue;
      const auto uevent = ReadSmallFile(dir / name / "device" / "uevent", 4096);
      const auto id = uevent ? ParseHidUevent(*uevent) : std::nullopt;
      const auto rawDesc = ReadSmallFile(dir / name / "device" / "report_descriptor", kMaxDescriptorSize);
      if (!id || !rawDesc) continue;  // vanished meanwhile, or not a HID device
      ReportDescriptor desc;
      const std::vector<std::uint8_t> bytes(rawDesc->begin(), rawDesc->end());
      if (!ParseReportDescriptor(bytes, desc)) continue;
      for (const HidTopCollection& c : desc.collections) {
        out.push_back({FormatCollectionPath(node, c.usagePage, c.usage), id->vendor, id->product, c.usagePage,
                       c.usage});
      }
    }
    return true;
  }

  std::unique_ptr<HidChannel> Open(const std::string& path, bool wantRead, bool wantWrite,
                                   std::string* error) override {
    const auto fail = [&](std::string message) -> std::unique_ptr<HidChannel> {
      if (error) *error = std::move(message);
      return nullptr;
    };
    const auto parsed = ParseCollectionPath(path);
    // Only a node directly inside the configured device directory is accepted: with "/dev" as
    // root, "/dev/x/hidraw3" has the parent "/dev/x" and is refused.
    if (!parsed || fs::path(parsed->node).parent_path() != fs::path(roots_.dev))
      return fail("not a hidraw collection path: " + path);
    const int access = wantRead && wantWrite ? O_RDWR : wantWrite ? O_WRONLY : O_RDONLY;
    // HidrawChannel needs a non-blocking descriptor, since its waiting is done in poll. With
    // neither reading nor writing wanted, access is O_RDONLY.
    UniqueFd fd(::open(parsed->node.c_str(), access | O_NONBLOCK | O_CLOEXEC));
    if (!fd.Valid()) return fail(HidrawOpenError(parsed->node, errno));

    struct stat st {};
    // Asks the open descriptor, not the path, so the answer and the st_rdev kept below belong to
    // the file actually opened, even if the name is replaced meanwhile.
    if (::fstat(fd.Get(), &st) < 0 || !S_ISCHR(st.st_mode)) return fail(parsed->node + " is not a HID raw device");
    hidraw_devinfo devinfo{};
    int descSize = 0;
    if (::ioctl(fd.Get(), HIDIOCGRAWINFO, &devinfo) < 0 || ::ioctl(fd.Get(), HIDIOCGRDESCSIZE, &descSize) < 0 ||
        descSize < 0 || static_cast<std::size_t>(descSize) > kMaxDescriptorSize)
      return fail(parsed->node + " is not a HID raw device");
    // The driver reads size to learn how many bytes to copy, so it must be set before
    // HIDIOCGRDESC; the bound checked above keeps it within raw.value.
    hidraw_report_descriptor raw{};
    raw.size = static_cast<std::uint32_t>(descSize);
    if (::ioctl(fd.Get(), HIDIOCGRDESC, &raw) < 0) return fail("cannot read the report descriptor of " + parsed->node);
    std::vector<std::uint8_t> descriptor(raw.value, raw.value + raw.size);
    ReportDescriptor desc;
    std::string why;
    if (!ParseReportDescriptor(descriptor, desc, &why)) return fail(parsed->node + ": " + why);
    const auto index = FindCollection(desc, parsed->usagePage, parsed->usage);
    if (!index) return fail(path + ": the device has no such collection");
    // Points into desc, which must stay unchanged until setup has copied its lengths and ids.
    const HidTopCollection* coll = &desc.collections[*index];

    {
      // Recorded only once the collection was found; a later open of the same node overwrites it,
      // so StillPresent judges by the latest one.
      std::lock_guard lock(mutex_);
      opened_[parsed->node] = st.st_rdev;
    }
    HidrawChannelSetup setup;
    // The kernel struct holds both identifiers as signed 16-bit values; the casts restore those
    // above 0x7FFF, so -32768 becomes 0x8000 again.
    setup.info = {path, static_cast<std::uint16_t>(devinfo.vendor), static_cast<std::uint16_t>(devinfo.product),
                  coll->usagePage, coll->usage};
    setup.lengths = coll->lengths;
    setup.numberedReports = desc.usesReportIds;
    setup.inputIds = coll->reportIds[static_cast<std::size_t>(ReportKind::Input)];
    setup.outputIds = coll->reportIds[static_cast<std::size_t>(ReportKind::Output)];
    // Sized for the whole node, because the channel also has to read and drain the reports of the
    // other collections.
    setup.readSize = LongestInput(desc);
    setup.descriptor = std::move(descriptor);
    auto channel = HidrawChannel::Create(std::move(fd), std::move(setup));
    if (!channel) return fail("cannot set up the channel for " + path);
    return channel;
  }

  bool StillPresent(const std::string& path) override {
    const auto parsed = ParseCollectionPath(path);
    if (!parsed) return false;
    struct stat st {};
    if (::stat(parsed->node.c_str(), &st) < 0 || !S_ISCHR(st.st_mode)) return false;
    std::lock_guard lock(mutex_);
    const auto it = opened_.find(parsed->node);
    // A node never opened through this backend passes by being a character device; one opened
    // before must also still have the recorded number.
    return it == opened_.end() || it->second == st.st_rdev;
  }

  std::unique_ptr<HidPresenceEvents> WatchPresence() override { return MakeHidrawPresenceEvents(roots_); }

 private:
  const std::string onlyNode_;
  const HidrawRoots roots_;
  std::mutex mutex_;
  std::map<std::string, dev_t> opened_;  // device number of each node when last opened
};

}  // namespace

std::unique_ptr<HidBackend> MakeHidrawBackend(std::string_view node, HidrawRoots roots) {
  // An empty node skips both checks and later disables the filter in Enumerate.
  if (!node.empty() && (!IsHidrawNodePath(node) || fs::path(node).parent_path() != fs::path(roots.dev)))
    return nullptr;
  return std::make_unique<HidrawBackend>(std::string(node), std::move(roots));
}

std::string HidrawOpenError(const std::string& node, int err) {
  std::string text = "cannot open " + node + ": " + std::strerror(err);
  if (err == EACCES || err == EPERM) {
    std::string groupName;
    struct stat st {};
    if (::stat(node.c_str(), &st) == 0) {
      struct group entry {};
      struct group* found = nullptr;
      // gr_name points into this buffer, so the name is copied before the block ends. If the group
      // is unknown or its entry does not fit, groupName stays empty and the group advice is left
      // out.
      std::vector<char> buffer(16384);
      if (::getgrgid_r(st.st_gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        groupName = found->gr_name;
    }
    text += ". Install the udev rule " + std::string(kRuleFile) +
            " (sudo cp it to /etc/udev/rules.d/ and run sudo udevadm control --reload), then unplug and "
            "replug the keyboard";
    if (!groupName.empty() && groupName != "root")
      text += ", or add yourself to the group " + groupName + " that owns " + node;
    text += ".";
  } else if (err == EBUSY) {
    text += ". Another program holds the keyboard exclusively; close it and try again.";
  }
  return text;
}

}  // namespace tarvolin
