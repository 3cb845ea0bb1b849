#pragma once
// A small scripted keyboard behind the HidBackend/HidChannel interfaces: a plain
// memory for the commands the protocol tests need, every written frame recorded,
// and per-frame faults (silence, late answer, failed write, status byte).
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "core/device/hid/transport.h"

namespace tarvolin::test {

using Frame = std::array<std::uint8_t, 64>;

enum class FakeAction { Answer, Silent, FailWrite, ShortAnswer };

struct FakeStep {
  FakeAction action = FakeAction::Answer;
  std::uint8_t status = 0x00;
  int delayMs = 0;  // the answer becomes readable this long after the write
};

class FakeKeyboard : public std::enable_shared_from_this<FakeKeyboard> {
 public:
  FakeKeyboard();

  // Collections as enumeration lists them: the command collection and the
  // consumer-control collection of a keyboard 1d45:5ad7.
  std::vector<HidCollectionInfo> collections;
  static constexpr const char* kConfigPath = "fake:kbd#ff1c:0092";
  static constexpr const char* kConsumerPath = "fake:kbd#000c:0001";

  // Memory the answers come from.
  std::array<std::uint8_t, 48> info{};
  std::array<std::uint8_t, 512> defaultPage{};
  std::array<std::uint8_t, 3 * 512> pages{};
  std::array<std::uint8_t, 256> params{};
  std::array<std::uint8_t, 3 * 256> banks{};
  std::vector<std::uint8_t> macroArea;

  // Scripting; frame numbers count every write from 0.
  void SetStep(int frameNumber, FakeStep step);
  void SetDefaultStep(FakeStep step);
  void SetPresent(bool present);
  // Unplugged and plugged in again as one change: a channel opened before is gone.
  void Replug();
  bool Present() const;
  void SetEnumerateFails(bool fails);
  void SetOpenFails(bool fails);
  // Watches started after this are told of plugs and unplugs by events (as the
  // real backends tell them) instead of polling.
  void UsePresenceEvents();

  // What was written, in order.
  std::vector<Frame> Written() const;
  std::size_t WrittenCount() const;
  void ClearWritten();
  int OpenCount() const;
  int EnumerateCount() const;
  int PresenceCheckCount() const;  // StillPresent calls
  // Reads now waiting for a report of that collection, and command replies that a
  // read would take at once: states a test waits for instead of sleeping.
  int WaitingReads(bool consumer) const;
  std::size_t ReadyReplies() const;

  // Replies to another program's requests, readable at once on the command
  // collection as every reader of it receives them: n answers to a DevEnd.
  void PushStrayReplies(std::size_t n);

  // Consumer-control input reports for the consumer collection's readers.
  void PushConsumerReport(std::vector<std::uint8_t> report);
  static std::vector<std::uint8_t> ConsumerDescriptor();

  // A backend over this keyboard (keeps it alive).
  std::unique_ptr<HidBackend> MakeBackend();

 private:
  friend class FakeChannel;
  friend class FakeBackend;
  friend class FakePresenceEvents;
  struct Pending {
    std::vector<std::uint8_t> bytes;
    std::chrono::steady_clock::time_point readyAt;
  };
  bool OnWrite(std::span<const std::uint8_t> report);
  // -1 on time-out, abort or unplug.
  int OnRead(bool consumer, std::span<std::uint8_t> buf, int timeoutMs, const bool& aborted);
  void OnAbort(bool& aborted);
  Frame Answer(const Frame& request, std::uint8_t status);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool enumerateFails_ = false;
  bool presenceEvents_ = false;
  int presenceChanges_ = 0;  // SetPresent calls: what the events report
  int generation_ = 0;       // plugs; a channel opened in an earlier one is gone
  int openedGeneration_ = 0;
  bool openFails_ = false;
  int enumerateCount_ = 0;
  int openCount_ = 0;
  int presenceChecks_ = 0;
  int waitingReads_[2] = {0, 0};  // command, consumer
  bool present_ = true;
  std::vector<Frame> written_;
  std::map<int, FakeStep> steps_;
  FakeStep defaultStep_;
  std::deque<Pending> replies_;
  std::deque<Pending> consumer_;
};

}  // namespace tarvolin::test
