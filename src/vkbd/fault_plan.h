#pragma once
// Faults the virtual keyboard injects on command, counted in output frames of the
// configuration collection from the moment each fault is added (frame 1 is the
// next frame). Text forms:
//   noreply:N        the next N frames are lost: not executed, not answered
//   late:MS[@N]      frame N (default 1) is answered MS milliseconds late
//   status:XX[@N]    frame N is answered with status byte XX (hex) and not executed
//   stall:MS[@N]     the write of frame N is not taken for MS milliseconds
//   unplug@N         the keyboard unplugs right after answering frame N
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvolin::vkbd {

struct FaultSpec {
  enum class Kind { NoReply, Late, Status, Stall, Unplug };
  Kind kind = Kind::NoReply;
  std::uint32_t frame = 1;   // first frame hit, counted from when the fault is added
  std::uint32_t count = 1;   // frames hit (noreply only)
  std::uint32_t ms = 0;      // late, stall
  std::uint8_t status = 0;   // status
};

inline constexpr std::uint32_t kMaxFaultFrame = 1000000;
inline constexpr std::uint32_t kMaxFaultMs = 600000;

// nullopt and a message for text outside the forms above.
std::optional<FaultSpec> ParseFaultSpec(std::string_view text, std::string* error);

// What happens to one frame.
struct FrameFaults {
  bool drop = false;
  std::optional<std::uint8_t> status;
  std::uint32_t lateMs = 0;
  std::uint32_t stallMs = 0;
  bool unplugAfter = false;
};

// Not thread-safe: the virtual keyboard calls it under its own lock.
class FaultPlan {
 public:
  void Add(const FaultSpec& spec);
  void Clear();
  bool Empty() const { return pending_.empty(); }
  // Counts one frame and returns (and retires) the faults that hit it.
  FrameFaults Next();

 private:
  struct Pending {
    FaultSpec spec;
    std::uint64_t first;  // absolute frame numbers
    std::uint64_t last;
  };
  std::uint64_t frames_ = 0;
  std::vector<Pending> pending_;
};

}  // namespace tarvolin::vkbd
