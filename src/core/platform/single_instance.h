#pragma once
// One running copy per user: a lock file held with flock for the life of the
// copy, and a Unix socket on which the copy takes messages from later starts.
// Both live in PrivateRuntimeFolder(). The kernel drops the lock when a copy
// dies, so a crashed copy never blocks the next start; its socket file is
// replaced by the next copy that takes the lock.
//
// Wire format on the socket (all little-endian): the sender writes one 12-byte
// message (u32 message number, u32 guard code, u32 parameter) and waits for a
// 4-byte answer (u32: 1 acted on, 0 ignored), written after the receiver has
// handled the message. A message whose handling may wait for the user (the exit
// may ask about changes not applied) is first answered 2, hold on: the final
// answer then follows with no time limit, for as long as the connection stays
// open (a copy that dies closes it). Both ends check that the peer runs as the
// same user.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/common/le_bytes.h"
#include "core/platform/unique_fd.h"

namespace tarvolin {

struct InstanceMessage {
  std::uint32_t message = 0;
  std::uint32_t guard = 0;
  std::uint32_t parameter = 0;
};

inline constexpr std::size_t kInstanceMessageSize = 12;
inline constexpr std::size_t kInstanceAnswerSize = 4;
inline constexpr std::uint32_t kInstanceAnswerIgnored = 0;
inline constexpr std::uint32_t kInstanceAnswerActed = 1;
inline constexpr std::uint32_t kInstanceAnswerHoldOn = 2;
inline constexpr const char* kInstanceLockName = "instance.lock";
inline constexpr const char* kInstanceSocketName = "instance.sock";

std::array<std::uint8_t, kInstanceMessageSize> EncodeInstanceMessage(const InstanceMessage& m);
std::optional<InstanceMessage> DecodeInstanceMessage(Bytes bytes);

enum class SendResult {
  kAnswered,       // a running copy took the message and answered
  kNoRunningCopy,  // nobody of this user listens on the socket
  kNoAnswer,       // a running copy was reached but did not answer in time
};

// Sends one message to the copy listening in `folder` and waits for its answer:
// answerTimeoutMs for the first, and without a limit after a hold on.
SendResult SendToRunningCopy(const std::string& folder, const InstanceMessage& message,
                             int answerTimeoutMs);

class SingleInstance {
 public:
  enum class Claim {
    kFirst,        // this process holds the lock and listens
    kHeldByOther,  // another process holds the lock
    kUnavailable,  // the folder, the lock or the socket could not be set up
  };

  // Tries to become the running copy for `folder`.
  Claim Acquire(const std::string& folder);
  bool Listening() const { return listener_.Valid(); }
  int ListenFd() const { return listener_.Get(); }

  // Takes one waiting connection: reads its message (within readTimeoutMs), hands
  // it to `handler` (true: acted on) and answers. Peers of another user, short or
  // late messages are dropped without an answer. Nothing happens when no
  // connection waits. A message for which `mayWait` holds is answered hold on
  // before `handler` runs.
  void ServeOne(const std::function<bool(const InstanceMessage&)>& handler, int readTimeoutMs,
                const std::function<bool(const InstanceMessage&)>& mayWait = {});

  // Stops listening, removes the socket file and drops the lock. Safe to repeat.
  void Release();
  ~SingleInstance() { Release(); }

 private:
  UniqueFd lock_;
  UniqueFd listener_;
  std::string socketPath_;
};

}  // namespace tarvolin
