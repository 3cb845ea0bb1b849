#pragma once
// One top-level collection of a hidraw node, opened as a HidChannel. Every open fd
// of a node receives every input report of the node, so a channel keeps only the
// reports whose id its collection declares and drains the rest. Reads wait with
// poll on the fd and on an eventfd that Abort signals (close() would not wake a
// blocked poll); writes go through ReportWriter's user-space deadline.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "core/device/hid/hidraw_writer.h"
#include "core/device/hid/transport.h"
#include "core/platform/unique_fd.h"

namespace tarvolin {

struct HidrawChannelSetup {
  HidCollectionInfo info;
  HidReportLengths lengths;
  std::vector<std::uint8_t> descriptor;  // the node's whole report descriptor
  bool numberedReports = false;          // the descriptor declares report ids
  std::vector<std::uint8_t> inputIds;    // input report ids of this collection
  std::vector<std::uint8_t> outputIds;   // output report ids it may write
  std::size_t readSize = 64;             // longest input report of the node, id byte included
};

class HidrawChannel final : public HidChannel {
 public:
  // fd must be non-blocking. nullptr when the eventfd or writer cannot be made.
  static std::unique_ptr<HidrawChannel> Create(UniqueFd fd, HidrawChannelSetup setup);
  ~HidrawChannel() override;

  const HidCollectionInfo& Info() const override { return setup_.info; }
  HidReportLengths Lengths() const override { return setup_.lengths; }
  std::vector<std::uint8_t> ReportDescriptor() const override { return setup_.descriptor; }
  std::string LockPath() const override;
  bool Write(std::span<const std::uint8_t> report, int timeoutMs) override;
  int Read(std::span<std::uint8_t> buf, int timeoutMs) override;
  void Abort() override;

  // The device went away (hang-up on poll, EIO or ENODEV).
  bool Lost() const { return lost_.load() || writer_->Lost(); }

 private:
  HidrawChannel(UniqueFd fd, UniqueFd abortFd, HidrawChannelSetup setup);
  static bool Declared(const std::vector<std::uint8_t>& ids, std::uint8_t reportId);

  // Counts the Read and Write calls in progress, so the destructor can wait them out.
  class CallScope;

  UniqueFd fd_;
  UniqueFd abortFd_;
  HidrawChannelSetup setup_;
  std::unique_ptr<ReportWriter> writer_;
  std::atomic<bool> aborted_{false};
  std::atomic<bool> lost_{false};
  std::mutex callsMutex_;
  std::condition_variable callsDone_;
  int calls_ = 0;
};

}  // namespace tarvolin
