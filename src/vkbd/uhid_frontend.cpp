/*
 * Serves a firmware model to the kernel through one uhid file descriptor and obeys text commands
 * from a second one. RunUhidFrontend loads the state, creates the device and then runs a
 * single-threaded poll loop. Kernel events go through Device::Serve to UhidResponder, whose
 * answers are written back; command lines go through RunCommand to Device. The responder reports a
 * memory change by callback, which sets dirty_, and Serve saves the state once no session is open.
 */
#include "vkbd/uhid_frontend.h"

#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string_view>

#include "core/platform/unique_fd.h"
#include "vkbd/state_file.h"
#include "vkbd/vkbd_descriptor.h"

namespace tarvolin::vkbd {

namespace {

// An event must go out in one write: a short count is a failure and is not continued, and only an
// interrupted call is repeated.
bool WriteEvent(int fd, const uhid_event& event) {
  for (;;) {
    const ssize_t n = ::write(fd, &event, sizeof event);
    if (n == static_cast<ssize_t>(sizeof event)) return true;
    if (n < 0 && errno == EINTR) continue;
    return false;
  }
}

std::string Trim(std::string s) {
  // Takes unsigned char because isspace is undefined for negative char values.
  const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
  s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
  return s;
}

// The running device: the uhid fd, the model and its state file.
class Device {
 public:
  // The callback captures this, so a Device must stay where it was built.
  Device(UniqueFd fd, FirmwareModel& model, std::string statePath)
      : fd_(std::move(fd)), model_(model), statePath_(std::move(statePath)),
        responder_(model, [this] { dirty_ = true; }) {}

  int Fd() const { return fd_.Get(); }
  bool Present() const { return present_; }

  bool Plug() {
    if (present_) return true;
    // Done before the create event, so that the first frame from the kernel already meets a
    // freshly started model.
    model_.PowerCycle();
    present_ = WriteEvent(fd_.Get(), MakeCreateEvent());
    return present_;
  }
  bool Unplug() {
    if (!present_) return true;
    // Cleared before the write, so the device counts as gone even if the write fails, and a
    // repeated unplug succeeds without a second event.
    present_ = false;
    return WriteEvent(fd_.Get(), MakeDestroyEvent());
  }
  bool Consumer(std::uint16_t usage) {
    if (!present_) return false;
    const auto press = ConsumerReport(usage);
    const auto release = ConsumerReport(0);
    return WriteEvent(fd_.Get(), MakeInputEvent(press)) && WriteEvent(fd_.Get(), MakeInputEvent(release));
  }

  // One event from the kernel; false when the uhid fd failed.
  bool Serve(std::ostream& err) {
    // Starts zeroed because a read may deliver fewer bytes than the whole event; what did not
    // arrive then reads as zero.
    uhid_event event{};
    const ssize_t n = ::read(fd_.Get(), &event, sizeof event);
    if (n < 0) return errno == EINTR || errno == EAGAIN;
    if (n < static_cast<ssize_t>(sizeof event.type)) return false;
    // A request the kernel queued before an unplug reaches us after it: the
    // device it was for is gone, and an answer written now would fail.
    if (!present_) return true;
    for (const uhid_event& answer : responder_.Answer(event))
      if (!WriteEvent(fd_.Get(), answer)) return false;
    // Commit points as the keyboard has them: outside a begin/end session.
    if (dirty_ && !model_.InSession()) {
      std::string error;
      if (!SaveStateFile(statePath_, model_.Snapshot(), &error)) err << "tarvolin-vkbd: " << error << '\n';
      dirty_ = false;
    }
    return true;
  }

 private:
  UniqueFd fd_;
  FirmwareModel& model_;
  std::string statePath_;
  UhidResponder responder_;
  bool present_ = false;
  bool dirty_ = false;
};

std::string RunCommand(Device& device, const std::string& line, bool& quit) {
  if (line == "quit") {
    // Set before the unplug, so the loop ends even when the removal fails.
    quit = true;
    return device.Unplug() ? "ok" : "error: cannot remove the device";
  }
  if (line == "unplug") return device.Unplug() ? "ok" : "error: cannot remove the device";
  if (line == "plug") return device.Plug() ? "ok" : "error: cannot create the device";
  // A malformed usage, such as "consumer zz", yields nullopt and falls through to the
  // unknown-command answer.
  if (const auto usage = ParseConsumerCommand(line)) {
    return device.Consumer(*usage) ? "ok" : "error: the device is unplugged";
  }
  return "error: unknown command \"" + line + "\" (consumer USAGE, unplug, plug, quit)";
}

// New factory memory is used only once it has been saved. A file that is found but does not load
// is not replaced: the result is nullopt and the program ends with status 1.
std::optional<FirmwareMemory> LoadOrCreateState(const std::string& path, std::ostream& err) {
  std::string error;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    auto memory = MakeFactoryMemory(FactoryOptions{}, &error);
    if (memory && SaveStateFile(path, *memory, &error)) return memory;
  } else if (auto memory = LoadStateFile(path, &error)) {
    return memory;
  }
  err << "tarvolin-vkbd: " << error << '\n';
  return std::nullopt;
}

}  // namespace

uhid_event MakeCreateEvent() {
  uhid_event event{};
  event.type = UHID_CREATE2;
  auto& c = event.u.create2;
  constexpr std::string_view kName = kUhidDeviceName;
  constexpr std::string_view kPhys = "tarvolin-vkbd";
  // Strictly less, so at least one zero byte of the cleared event stays behind each string as its
  // terminator.
  static_assert(kName.size() < sizeof c.name && kPhys.size() < sizeof c.phys);
  std::copy(kName.begin(), kName.end(), c.name);
  std::copy(kPhys.begin(), kPhys.end(), c.phys);
  const Bytes descriptor = VkbdReportDescriptor();
  c.rd_size = static_cast<std::uint16_t>(descriptor.size());
  std::copy(descriptor.begin(), descriptor.end(), c.rd_data);
  c.bus = BUS_USB;
  c.vendor = kVendorId;
  c.product = kProductId;
  c.version = 0x0100;
  return event;
}

uhid_event MakeInputEvent(Bytes report) {
  uhid_event event{};
  event.type = UHID_INPUT2;
  const std::size_t size = std::min<std::size_t>(report.size(), UHID_DATA_MAX);
  event.u.input2.size = static_cast<std::uint16_t>(size);
  std::copy_n(report.begin(), size, event.u.input2.data);
  return event;
}

uhid_event MakeDestroyEvent() {
  uhid_event event{};
  event.type = UHID_DESTROY;
  return event;
}

UhidResponder::UhidResponder(FirmwareModel& model, std::function<void()> onChange)
    : model_(model), onChange_(std::move(onChange)) {}

std::vector<uhid_event> UhidResponder::Answer(const uhid_event& event) {
  std::vector<uhid_event> answers;
  switch (event.type) {
    case UHID_OUTPUT: {
      const auto& out = event.u.output;
      if (out.rtype != UHID_OUTPUT_REPORT) break;
      // The data array holds UHID_DATA_MAX bytes, so a larger size field must not widen the view
      // beyond it.
      const std::size_t size = std::min<std::size_t>(out.size, UHID_DATA_MAX);
      const FrameOutcome outcome = model_.HandleFrame(Bytes(out.data, size));
      if (outcome.changed && onChange_) onChange_();
      if (outcome.reply) answers.push_back(MakeInputEvent(*outcome.reply));
      break;
    }
    case UHID_GET_REPORT: {
      uhid_event reply{};
      reply.type = UHID_GET_REPORT_REPLY;
      // The kernel matches the reply to its waiting request by this id; without a reply the
      // requester would block until the kernel's time-out.
      reply.u.get_report_reply.id = event.u.get_report.id;
      reply.u.get_report_reply.err = EIO;
      answers.push_back(reply);
      break;
    }
    case UHID_SET_REPORT: {
      uhid_event reply{};
      reply.type = UHID_SET_REPORT_REPLY;
      reply.u.set_report_reply.id = event.u.set_report.id;
      reply.u.set_report_reply.err = EIO;
      answers.push_back(reply);
      break;
    }
    default:
      break;  // start, stop, open, close: nothing to answer
  }
  return answers;
}

// The number is hexadecimal with or without 0x, so "consumer 0401" and "consumer 0x0401" both give
// 1025. from_chars does not accept the prefix itself, hence its removal. A missing number,
// trailing characters or a value above FFFF, such as 10000, give nullopt.
std::optional<std::uint16_t> ParseConsumerCommand(const std::string& line) {
  constexpr std::string_view kVerb = "consumer ";
  if (!line.starts_with(kVerb)) return std::nullopt;
  std::string_view arg = std::string_view(line).substr(kVerb.size());
  if (arg.starts_with("0x") || arg.starts_with("0X")) arg.remove_prefix(2);
  std::uint16_t usage = 0;
  const auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), usage, 16);
  if (arg.empty() || ec != std::errc{} || end != arg.data() + arg.size()) return std::nullopt;
  return usage;
}

int RunUhidFrontend(const UhidOptions& options, std::ostream& out, std::ostream& err) {
  auto memory = LoadOrCreateState(options.statePath, err);
  if (!memory) return 1;
  // Declared before device, which keeps a reference to it and must be destroyed first.
  FirmwareModel model(std::move(*memory));
  UniqueFd fd(::open(options.devicePath.c_str(), O_RDWR | O_CLOEXEC));
  if (!fd.Valid()) {
    err << "tarvolin-vkbd: cannot open " << options.devicePath << ": " << std::strerror(errno)
        << " (the uhid module must be loaded and the program needs write access to it)\n";
    return 1;
  }
  Device device(std::move(fd), model, options.statePath);
  if (!device.Plug()) {
    err << "tarvolin-vkbd: the kernel refused to create the device\n";
    return 1;
  }
  out << "ready" << std::endl;

  std::string pending;
  bool controlOpen = true;
  bool quit = false;
  while (!quit) {
    // poll skips a negative descriptor and leaves its revents 0. Without this a closed control
    // input would be reported on every pass and the loop would spin.
    pollfd fds[2] = {{device.Fd(), POLLIN, 0}, {controlOpen ? options.controlFd : -1, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      err << "tarvolin-vkbd: poll: " << std::strerror(errno) << '\n';
      return 1;
    }
    if (fds[0].revents != 0 && !device.Serve(err)) {
      err << "tarvolin-vkbd: the uhid device failed\n";
      return 1;
    }
    if (fds[1].revents == 0) continue;
    char chunk[256];
    const ssize_t n = ::read(options.controlFd, chunk, sizeof chunk);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      controlOpen = false;  // no more commands; the device keeps running
      continue;
    }
    // A read may end in the middle of a line: after "plug", a newline and "unp", the first command
    // runs and "unp" waits for the rest.
    pending.append(chunk, static_cast<std::size_t>(n));
    // Lines behind a quit in the same chunk are neither run nor answered.
    for (auto eol = pending.find('\n'); eol != std::string::npos && !quit; eol = pending.find('\n')) {
      const std::string line = Trim(pending.substr(0, eol));
      pending.erase(0, eol + 1);
      if (!line.empty()) out << RunCommand(device, line, quit) << std::endl;
    }
  }
  return 0;
}

}  // namespace tarvolin::vkbd
