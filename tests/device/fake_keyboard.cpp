/*
 * Plays the keyboard's side of the HID interfaces in memory, so that tests can script its faults
 * and inspect what was sent. The backend, its channels and the presence watch are thin: they share
 * one FakeKeyboard, whose single mutex guards the state they exchange and whose single condition
 * variable wakes all waiters. A written frame is recorded, matched with its scripted step, applied
 * to the memory and answered through a queue from which a later read takes it. Consumer reports go
 * through a second queue, filled directly by the test. Tests set steps before the frames they
 * apply to, as frames are numbered in the order of writing.
 */
#include "fake_keyboard.h"

#include <algorithm>

namespace tarvolin::test {

namespace {

// Because a report id is declared, an input report has three bytes: the id 3, then one 16-bit
// usage with its low byte first. Usage 0x00E9 would arrive as 03 E9 00.
constexpr std::uint8_t kConsumerDescriptor[] = {
    0x05, 0x0C,        // usage page consumer
    0x09, 0x01,        // usage consumer control
    0xA1, 0x01,        // collection application
    0x85, 0x03,        //   report id 3
    0x15, 0x00,        //   logical minimum 0
    0x26, 0xFF, 0x3F,  //   logical maximum 0x3FFF
    0x19, 0x00,        //   usage minimum 0
    0x2A, 0xFF, 0x3F,  //   usage maximum 0x3FFF
    0x75, 0x10,        //   report size 16
    0x95, 0x01,        //   report count 1
    0x81, 0x00,        //   input data, array
    0xC0,              // end collection
};

// Copies len bytes between a frame's data and memory at off when they fit.
template <typename Memory>
void ReadArea(const Memory& mem, std::size_t off, std::size_t len, Frame& reply) {
  // A range that does not fit copies nothing, so the reply keeps its zeros and its status. With
  // the 512-byte default page, 8 bytes at 504 fit but 56 bytes there do not.
  if (off + len <= mem.size()) std::copy_n(mem.begin() + off, len, reply.begin() + 8);
}
template <typename Memory>
void WriteArea(Memory& mem, std::size_t off, std::size_t len, const Frame& request) {
  if (off + len <= mem.size()) std::copy_n(request.begin() + 8, len, mem.begin() + off);
}

}  // namespace

class FakeChannel : public HidChannel {
 public:
  FakeChannel(std::shared_ptr<FakeKeyboard> kbd, HidCollectionInfo info)
      : kbd_(std::move(kbd)), info_(std::move(info)) {}
  ~FakeChannel() override { Abort(); }
  const HidCollectionInfo& Info() const override { return info_; }
  HidReportLengths Lengths() const override { return {64, 64, 0}; }
  std::vector<std::uint8_t> ReportDescriptor() const override {
    return Consumer() ? FakeKeyboard::ConsumerDescriptor() : std::vector<std::uint8_t>{};
  }
  bool Write(std::span<const std::uint8_t> report, int /*timeoutMs*/) override {
    {
      // The lock is released before OnWrite, which takes the same non-recursive mutex; holding it
      // across the call would deadlock.
      std::lock_guard lock(kbd_->mutex_);
      if (aborted_) return false;
    }
    return kbd_->OnWrite(report);
  }
  int Read(std::span<std::uint8_t> buf, int timeoutMs) override {
    // The flag goes by reference, so a read that is already waiting sees an Abort made meanwhile
    // by another thread.
    return kbd_->OnRead(Consumer(), buf, timeoutMs, aborted_);
  }
  void Abort() override { kbd_->OnAbort(aborted_); }

 private:
  bool Consumer() const { return info_.usagePage == 0x0C; }
  std::shared_ptr<FakeKeyboard> kbd_;
  HidCollectionInfo info_;
  bool aborted_ = false;  // guarded by kbd_->mutex_
};

// Wakes at each SetPresent, never on its own: a watch that waits here and has no
// reason to look again waits for good.
class FakePresenceEvents : public HidPresenceEvents {
 public:
  explicit FakePresenceEvents(std::shared_ptr<FakeKeyboard> kbd) : kbd_(std::move(kbd)) {
    // WatchPresence already holds the mutex when it constructs this object, so locking here would
    // deadlock. Starting from the current count means that earlier plugs do not wake the new
    // watch.
    seen_ = kbd_->presenceChanges_;
  }
  Wake Wait(const std::string& /*heldPath*/, int /*pollMs*/) override {
    std::unique_lock lock(kbd_->mutex_);
    // Changes made between two waits are merged: with seen_ at 2 and the count at 5, one Changed
    // is returned and seen_ becomes 5.
    kbd_->changed_.wait(lock, [this] { return interrupted_ || kbd_->presenceChanges_ != seen_; });
    // An interrupt wins over a pending change and is not reset, so later waits return at once too.
    if (interrupted_) return Wake::Interrupted;
    seen_ = kbd_->presenceChanges_;
    return Wake::Changed;
  }
  void Interrupt() override {
    std::lock_guard lock(kbd_->mutex_);
    interrupted_ = true;
    kbd_->changed_.notify_all();
  }

 private:
  std::shared_ptr<FakeKeyboard> kbd_;
  int seen_ = 0;
  bool interrupted_ = false;  // guarded by kbd_->mutex_
};

class FakeBackend : public HidBackend {
 public:
  explicit FakeBackend(std::shared_ptr<FakeKeyboard> kbd) : kbd_(std::move(kbd)) {}
  std::unique_ptr<HidPresenceEvents> WatchPresence() override {
    std::lock_guard lock(kbd_->mutex_);
    if (!kbd_->presenceEvents_) return nullptr;
    return std::make_unique<FakePresenceEvents>(kbd_);
  }
  bool Enumerate(std::vector<HidCollectionInfo>& out) override {
    std::lock_guard lock(kbd_->mutex_);
    ++kbd_->enumerateCount_;
    out.clear();
    // A failed listing returns false, while an unplugged keyboard returns true with an empty list.
    // Callers can tell the two apart.
    if (kbd_->enumerateFails_) return false;
    if (kbd_->present_) out = kbd_->collections;
    return true;
  }
  std::unique_ptr<HidChannel> Open(const std::string& path, bool, bool, std::string* error) override {
    std::lock_guard lock(kbd_->mutex_);
    ++kbd_->openCount_;
    const auto it = std::find_if(kbd_->collections.begin(), kbd_->collections.end(),
                                 [&](const HidCollectionInfo& c) { return c.path == path; });
    if (!kbd_->present_ || kbd_->openFails_ || it == kbd_->collections.end()) {
      if (error) *error = "fake: cannot open " + path;
      return nullptr;
    }
    // The latest successful open, of either collection, sets the generation that StillPresent
    // compares.
    kbd_->openedGeneration_ = kbd_->generation_;
    return std::make_unique<FakeChannel>(kbd_, *it);
  }
  bool StillPresent(const std::string& /*path*/) override {
    std::lock_guard lock(kbd_->mutex_);
    ++kbd_->presenceChecks_;
    // Being plugged in is not enough. Opened in generation 0 and replugged to 1, the keyboard is
    // present but the old channel counts as gone, whatever path is asked for.
    return kbd_->present_ && kbd_->openedGeneration_ == kbd_->generation_;
  }

 private:
  std::shared_ptr<FakeKeyboard> kbd_;
};

FakeKeyboard::FakeKeyboard() {
  collections = {
      {kConfigPath, 0x1D45, 0x5AD7, 0xFF1C, 0x92},
      {kConsumerPath, 0x1D45, 0x5AD7, 0x0C, 0x01},
  };
  info[10] = 0;
  info[11] = 0x3F;
  for (std::size_t i = 0; i < 5; ++i) info[16 + i] = static_cast<std::uint8_t>(i + 1);
  // The product is cut to a byte, so index 37 holds 259 - 256 = 3. As 7 is odd, the values repeat
  // only after 256 bytes, and a chunk stored at a wrong offset shows unless it is off by a
  // multiple of 256.
  for (std::size_t i = 0; i < defaultPage.size(); ++i) defaultPage[i] = static_cast<std::uint8_t>(i * 7);
  // The size must agree with info[11] above, which announces 0x3F units of 128 bytes, or 8064 in
  // all.
  macroArea.assign(0x3F * 128, 0);
}

void FakeKeyboard::SetStep(int frameNumber, FakeStep step) {
  std::lock_guard lock(mutex_);
  steps_[frameNumber] = step;
}

void FakeKeyboard::SetDefaultStep(FakeStep step) {
  std::lock_guard lock(mutex_);
  defaultStep_ = step;
}

void FakeKeyboard::SetPresent(bool present) {
  std::lock_guard lock(mutex_);
  // Only a change from unplugged to plugged starts a new generation. Repeating SetPresent(true)
  // wakes the watches but leaves opened channels valid.
  if (present && !present_) ++generation_;
  present_ = present;
  ++presenceChanges_;
  changed_.notify_all();
}

// The keyboard never appears absent here, so only the newer generation tells that it was away.
void FakeKeyboard::Replug() {
  std::lock_guard lock(mutex_);
  ++generation_;
  ++presenceChanges_;
  changed_.notify_all();
}

void FakeKeyboard::UsePresenceEvents() {
  std::lock_guard lock(mutex_);
  presenceEvents_ = true;
}

bool FakeKeyboard::Present() const {
  std::lock_guard lock(mutex_);
  return present_;
}

void FakeKeyboard::SetEnumerateFails(bool fails) {
  std::lock_guard lock(mutex_);
  enumerateFails_ = fails;
}

void FakeKeyboard::SetOpenFails(bool fails) {
  std::lock_guard lock(mutex_);
  openFails_ = fails;
}

std::vector<Frame> FakeKeyboard::Written() const {
  std::lock_guard lock(mutex_);
  return written_;
}

std::size_t FakeKeyboard::WrittenCount() const {
  std::lock_guard lock(mutex_);
  return written_.size();
}

// The size of written_ is the next frame's number, so clearing restarts at 0, and old steps are
// dropped lest they hit the wrong frames. The default step and queued replies stay.
void FakeKeyboard::ClearWritten() {
  std::lock_guard lock(mutex_);
  written_.clear();
  steps_.clear();
}

int FakeKeyboard::OpenCount() const {
  std::lock_guard lock(mutex_);
  return openCount_;
}

int FakeKeyboard::EnumerateCount() const {
  std::lock_guard lock(mutex_);
  return enumerateCount_;
}

int FakeKeyboard::PresenceCheckCount() const {
  std::lock_guard lock(mutex_);
  return presenceChecks_;
}

int FakeKeyboard::WaitingReads(bool consumer) const {
  std::lock_guard lock(mutex_);
  return waitingReads_[consumer ? 1 : 0];
}

std::size_t FakeKeyboard::ReadyReplies() const {
  std::lock_guard lock(mutex_);
  const auto now = std::chrono::steady_clock::now();
  return static_cast<std::size_t>(std::count_if(
      replies_.begin(), replies_.end(), [&](const Pending& p) { return p.readyAt <= now; }));
}

void FakeKeyboard::PushConsumerReport(std::vector<std::uint8_t> report) {
  std::lock_guard lock(mutex_);
  consumer_.push_back({std::move(report), std::chrono::steady_clock::now()});
  changed_.notify_all();
}

void FakeKeyboard::PushStrayReplies(std::size_t n) {
  std::lock_guard lock(mutex_);
  Frame end{};
  end[0] = 0x04;
  end[3] = 0x02;
  // Command 2 touches no memory in Answer, so this gives a bare reply with status 1. Nothing goes
  // into written_, and the frame numbers stay as they were.
  const Frame reply = Answer(end, 0x01);
  for (std::size_t i = 0; i < n; ++i) {
    replies_.push_back({{reply.begin(), reply.end()}, std::chrono::steady_clock::now()});
  }
  changed_.notify_all();
}

std::vector<std::uint8_t> FakeKeyboard::ConsumerDescriptor() {
  return {std::begin(kConsumerDescriptor), std::end(kConsumerDescriptor)};
}

std::unique_ptr<HidBackend> FakeKeyboard::MakeBackend() {
  // shared_from_this works only when a shared_ptr already owns the keyboard; one on the stack
  // would throw here.
  return std::make_unique<FakeBackend>(shared_from_this());
}

bool FakeKeyboard::OnWrite(std::span<const std::uint8_t> report) {
  std::lock_guard lock(mutex_);
  // A write to an unplugged keyboard is not recorded and uses up no frame number.
  if (!present_) return false;
  Frame frame{};
  // A short report is padded with zeros and a longer one is cut to 64 bytes.
  std::copy_n(report.begin(), std::min(report.size(), frame.size()), frame.begin());
  const int number = static_cast<int>(written_.size());
  written_.push_back(frame);
  const auto it = steps_.find(number);
  const FakeStep step = it != steps_.end() ? it->second : defaultStep_;
  // The frame has been recorded by now, so a failed or silent write still counts and takes its
  // number. Neither reaches the memory.
  if (step.action == FakeAction::FailWrite) return false;
  if (step.action == FakeAction::Silent) return true;
  // The boot frame is never answered by a real keyboard either.
  if (frame[3] == 0xEE) return true;
  // The memory is read or changed now, whatever the scripted status or delay. A write command
  // answered with an error status has still been stored.
  Frame reply = Answer(frame, step.status);
  std::vector<std::uint8_t> bytes(reply.begin(), reply.end());
  // Eight bytes are just the header, whose last byte is the status, so the data is missing.
  if (step.action == FakeAction::ShortAnswer) bytes.resize(8);
  replies_.push_back({std::move(bytes), std::chrono::steady_clock::now() +
                                            std::chrono::milliseconds(step.delayMs)});
  changed_.notify_all();
  return true;
}

int FakeKeyboard::OnRead(bool consumer, std::span<std::uint8_t> buf, int timeoutMs,
                         const bool& aborted) {
  std::unique_lock lock(mutex_);
  auto& queue = consumer ? consumer_ : replies_;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Checked again after each wake and before the queue, so an abort or unplug ends the read even
    // when a reply is ready.
    if (aborted || !present_) return -1;
    const auto now = std::chrono::steady_clock::now();
    // Only the front is looked at, so a delayed reply holds back those queued behind it and the
    // order of writing is kept.
    if (!queue.empty() && queue.front().readyAt <= now) {
      const auto bytes = std::move(queue.front().bytes);
      queue.pop_front();
      const std::size_t n = std::min(bytes.size(), buf.size());
      std::copy_n(bytes.begin(), n, buf.begin());
      return static_cast<int>(n);
    }
    if (timeoutMs != kInfiniteTimeout && now >= deadline) return -1;
    // An endless read sleeps at most an hour at a time and then goes round the loop again.
    auto wakeAt = timeoutMs == kInfiniteTimeout ? now + std::chrono::hours(1) : deadline;
    // No one notifies when a delayed reply becomes due, so the sleep must end then. With 1000 ms
    // left and a reply due in 200, it wakes after 200.
    if (!queue.empty()) wakeAt = std::min(wakeAt, queue.front().readyAt);
    // Changed under the mutex, which the wait releases, so WaitingReads sees the count while this
    // read sleeps.
    ++waitingReads_[consumer ? 1 : 0];
    changed_.wait_until(lock, wakeAt);
    --waitingReads_[consumer ? 1 : 0];
  }
}

void FakeKeyboard::OnAbort(bool& aborted) {
  std::lock_guard lock(mutex_);
  aborted = true;
  changed_.notify_all();
}

Frame FakeKeyboard::Answer(const Frame& request, std::uint8_t status) {
  Frame reply{};
  reply[0] = 4;
  reply[7] = status;
  const std::uint8_t command = request[3];
  const std::size_t len = request[4];
  // The low byte comes first: 0x80 in byte 5 and 0x01 in byte 6 give offset 0x0180, or 384.
  const std::size_t off = static_cast<std::size_t>(request[5] | request[6] << 8);
  switch (command) {
    // The information block always moves whole, so the request's length and offset are ignored.
    case 3: ReadArea(info, 0, 48, reply); break;
    case 4: WriteArea(info, 0, 48, request); break;
    // This read, like command 16, returns a full 56 bytes whatever length was asked. In the 256
    // bytes of params, 200 is therefore the last offset that yields data.
    case 5: ReadArea(params, off, 56, reply); break;
    case 6: WriteArea(params, off, len, request); break;
    case 7: ReadArea(pages, off, len, reply); break;
    case 8: WriteArea(pages, off, len, request); break;
    case 9: ReadArea(macroArea, off, len, reply); break;
    case 10: WriteArea(macroArea, off, len, request); break;
    case 15: ReadArea(defaultPage, off, len, reply); break;
    case 16: ReadArea(banks, off, 56, reply); break;
    case 17: WriteArea(banks, off, len, request); break;
    // Other commands still get a reply, with the status and no data.
    default: break;
  }
  return reply;
}

}  // namespace tarvolin::test
