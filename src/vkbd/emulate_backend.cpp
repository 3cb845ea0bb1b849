#include "vkbd/emulate_backend.h"

#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

#include "core/device/hid/hidraw_paths.h"
#include "vkbd/state_file.h"
#include "vkbd/vkbd_descriptor.h"

namespace tarvolin::vkbd {

namespace {

// One open collection. Destruction aborts the endpoint and waits until no Read or
// Write is still inside the keyboard.
// What the other programs sharing a state file need: the lock file beside it, and
// the state they left there. Each program holds its own model of the keyboard;
// under the keyboard lock a model reloads the file when another program changed
// it, so that no program writes back what it read before that change.
struct StateFileShare {
  std::string path;
  std::string lockPath;
  std::mutex mutex;
  struct stat seen{};  // the file as this program last loaded or saved it

  static bool Same(const struct stat& a, const struct stat& b) {
    return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
  }
  void Remember() {
    std::lock_guard lock(mutex);
    ::stat(path.c_str(), &seen);
  }
  // Before each output report: the file's state replaces the model's when the
  // file changed since this program last touched it.
  void Refresh(VirtualKeyboard& keyboard) {
    struct stat now{};
    {
      std::lock_guard lock(mutex);
      if (::stat(path.c_str(), &now) != 0 || Same(now, seen)) return;
    }
    auto memory = LoadStateFile(path, nullptr);
    if (!memory) return;
    keyboard.Edit([&](FirmwareMemory& m) { m = std::move(*memory); });  // saved, and so remembered
  }
};

class EmulateChannel final : public HidChannel {
 public:
  EmulateChannel(std::shared_ptr<VirtualKeyboard> keyboard,
                 std::shared_ptr<VirtualKeyboard::Endpoint> endpoint, HidCollectionInfo info,
                 HidReportLengths lengths, std::shared_ptr<StateFileShare> share)
      : keyboard_(std::move(keyboard)),
        endpoint_(std::move(endpoint)),
        info_(std::move(info)),
        lengths_(lengths),
        share_(std::move(share)) {}

  ~EmulateChannel() override {
    keyboard_->Abort(*endpoint_);
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return active_ == 0; });
  }

  const HidCollectionInfo& Info() const override { return info_; }
  HidReportLengths Lengths() const override { return lengths_; }
  std::vector<std::uint8_t> ReportDescriptor() const override {
    const Bytes d = VkbdReportDescriptor();
    return {d.begin(), d.end()};
  }

  bool Write(std::span<const std::uint8_t> report, int timeoutMs) override {
    Active guard(*this);
    if (share_) share_->Refresh(*keyboard_);
    return keyboard_->Write(*endpoint_, report, timeoutMs);
  }
  int Read(std::span<std::uint8_t> buf, int timeoutMs) override {
    Active guard(*this);
    return keyboard_->Read(*endpoint_, buf, timeoutMs);
  }
  void Abort() override { keyboard_->Abort(*endpoint_); }
  std::string LockPath() const override { return share_ ? share_->lockPath : std::string(); }

 private:
  struct Active {
    explicit Active(EmulateChannel& c) : channel(c) {
      std::lock_guard lock(channel.mutex_);
      ++channel.active_;
    }
    ~Active() {
      std::lock_guard lock(channel.mutex_);
      if (--channel.active_ == 0) channel.idle_.notify_all();
    }
    EmulateChannel& channel;
  };

  std::shared_ptr<VirtualKeyboard> keyboard_;
  std::shared_ptr<VirtualKeyboard::Endpoint> endpoint_;
  HidCollectionInfo info_;
  HidReportLengths lengths_;
  std::shared_ptr<StateFileShare> share_;
  std::mutex mutex_;
  std::condition_variable idle_;
  int active_ = 0;
};

// Plug and unplug of an emulated keyboard happen in this process: the watch waits
// on the keyboard itself.
class EmulatePresenceEvents final : public HidPresenceEvents {
 public:
  explicit EmulatePresenceEvents(std::shared_ptr<VirtualKeyboard> keyboard)
      : keyboard_(std::move(keyboard)), seen_(keyboard_->Presence()) {}

  Wake Wait(const std::string& /*heldPath*/, int /*pollMs*/) override {
    seen_ = keyboard_->WaitPresenceChange(seen_, [this] { return interrupted_.load(); });
    return interrupted_ ? Wake::Interrupted : Wake::Changed;
  }

  void Interrupt() override {
    interrupted_ = true;
    keyboard_->WakeWaiters();
  }

 private:
  std::shared_ptr<VirtualKeyboard> keyboard_;
  VirtualKeyboard::PresenceState seen_;
  std::atomic<bool> interrupted_ = false;
};

class EmulateBackend final : public HidBackend {
 public:
  EmulateBackend(std::shared_ptr<VirtualKeyboard> keyboard, std::string name,
                 std::shared_ptr<StateFileShare> share = nullptr)
      : keyboard_(std::move(keyboard)), prefix_("emulate:" + std::move(name)), share_(std::move(share)) {}

  bool Enumerate(std::vector<HidCollectionInfo>& out) override {
    out.clear();
    if (!keyboard_->Present()) return true;
    for (std::size_t i = 0; i < VkbdCollections().size(); ++i) out.push_back(InfoOf(i));
    return true;
  }

  std::unique_ptr<HidChannel> Open(const std::string& path, bool, bool, std::string* error) override {
    const auto index = CollectionOf(path);
    if (!index) {
      if (error) *error = "no such virtual keyboard collection: " + path;
      return nullptr;
    }
    std::uint64_t generation = 0;
    auto endpoint = keyboard_->Open(*index, &generation);
    if (!endpoint) {
      if (error) *error = "the virtual keyboard is unplugged";
      return nullptr;
    }
    {
      std::lock_guard lock(mutex_);
      openedGeneration_[path] = generation;
    }
    return std::make_unique<EmulateChannel>(keyboard_, std::move(endpoint), InfoOf(*index),
                                            VkbdCollections()[*index].lengths, share_);
  }

  bool StillPresent(const std::string& path) override {
    if (!CollectionOf(path) || !keyboard_->Present()) return false;
    std::lock_guard lock(mutex_);
    const auto it = openedGeneration_.find(path);
    return it == openedGeneration_.end() || it->second == keyboard_->Generation();
  }

  std::unique_ptr<HidPresenceEvents> WatchPresence() override {
    return std::make_unique<EmulatePresenceEvents>(keyboard_);
  }

 private:
  HidCollectionInfo InfoOf(std::size_t index) const {
    const VkbdCollection& c = VkbdCollections()[index];
    return {FormatCollectionPath(prefix_, c.usagePage, c.usage), kVendorId, kProductId,
            c.usagePage, c.usage};
  }
  std::optional<std::size_t> CollectionOf(const std::string& path) const {
    for (std::size_t i = 0; i < VkbdCollections().size(); ++i) {
      if (InfoOf(i).path == path) return i;
    }
    return std::nullopt;
  }

  std::shared_ptr<VirtualKeyboard> keyboard_;
  std::string prefix_;
  std::shared_ptr<StateFileShare> share_;
  std::mutex mutex_;
  std::map<std::string, std::uint64_t> openedGeneration_;
};

struct FileKeyboard {
  std::weak_ptr<VirtualKeyboard> keyboard;
  std::shared_ptr<StateFileShare> share;
};

struct FileKeyboards {
  std::mutex mutex;
  std::map<std::string, FileKeyboard> byPath;
};

FileKeyboards& TheFileKeyboards() {
  static FileKeyboards keyboards;
  return keyboards;
}

// The keyboard of a state file with what the programs sharing it need; one per
// file in a process. A null keyboard after a failure, with *error.
// One spelling of a state file's path for every program, so that all of them
// lock the same file beside it. "" when the path cannot be resolved.
std::string CanonicalStatePath(const std::string& stateFile) {
  std::error_code ec;
  std::string key = std::filesystem::weakly_canonical(stateFile, ec).string();
  return ec || stateFile.empty() ? std::string() : key;
}

std::string LockPathOf(const std::string& canonicalState) { return canonicalState + ".lock"; }

std::pair<std::shared_ptr<VirtualKeyboard>, std::shared_ptr<StateFileShare>> OpenFileKeyboard(
    const std::string& stateFile, std::string* error) {
  const std::string key = CanonicalStatePath(stateFile);
  if (key.empty()) {
    if (error) *error = "bad state file path \"" + stateFile + "\"";
    return {};
  }
  FileKeyboards& files = TheFileKeyboards();
  std::lock_guard lock(files.mutex);
  FileKeyboard& entry = files.byPath[key];
  if (auto existing = entry.keyboard.lock()) return {existing, entry.share};

  std::optional<FirmwareMemory> memory;
  bool fresh = false;
  std::error_code ec;
  if (std::filesystem::exists(key, ec)) {
    memory = LoadStateFile(key, error);
  } else {
    memory = MakeFactoryMemory({}, error);
    fresh = true;
  }
  if (!memory) return {};
  if (fresh && !SaveStateFile(key, *memory, error)) return {};

  auto share = std::make_shared<StateFileShare>();
  share->path = key;
  share->lockPath = LockPathOf(key);
  share->Remember();
  auto keyboard = std::make_shared<VirtualKeyboard>(std::move(*memory));
  keyboard->SetSaver([key, share](const FirmwareMemory& m) {
    if (!SaveStateFile(key, m, nullptr)) return false;
    share->Remember();
    return true;
  });
  entry = {keyboard, share};
  return {keyboard, share};
}

}  // namespace

std::string EmulatedKeyboardLockPath(const std::string& stateFile) {
  const std::string key = CanonicalStatePath(stateFile);
  return key.empty() ? std::string() : LockPathOf(key);
}

std::shared_ptr<VirtualKeyboard> OpenEmulatedKeyboard(const std::string& stateFile, std::string* error) {
  return OpenFileKeyboard(stateFile, error).first;
}

std::shared_ptr<VirtualKeyboard> MakeMemoryKeyboard(const FactoryOptions& options) {
  auto memory = MakeFactoryMemory(options, nullptr);
  if (!memory) return nullptr;
  return std::make_shared<VirtualKeyboard>(std::move(*memory));
}

std::unique_ptr<HidBackend> MakeEmulateBackend(std::shared_ptr<VirtualKeyboard> keyboard,
                                               std::string name) {
  return std::make_unique<EmulateBackend>(std::move(keyboard), std::move(name));
}

void RegisterEmulateBackend() {
  RegisterHidBackend("emulate", [](std::string_view argument, std::string* error) -> std::unique_ptr<HidBackend> {
    if (argument.empty()) {
      *error = "emulate: needs the path of a state file (emulate:STATEFILE)";
      return nullptr;
    }
    const std::string path(argument);
    auto [keyboard, share] = OpenFileKeyboard(path, error);
    if (!keyboard) return nullptr;
    return std::make_unique<EmulateBackend>(std::move(keyboard), path, std::move(share));
  });
}

}  // namespace tarvolin::vkbd
