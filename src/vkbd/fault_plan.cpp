/*
 * Parses fault descriptions and decides which faults hit which frame. ParseFaultSpec turns text
 * into a FaultSpec; Add places it relative to the frames counted so far, and each Next call counts
 * one more frame and merges the pending faults that cover it. Nothing here takes a lock, so
 * callers must keep Add, Clear and Next from running at the same time.
 */
#include "vkbd/fault_plan.h"

#include <algorithm>
#include <charconv>

namespace tarvolin::vkbd {

namespace {

// Accepts a number only when it fills the whole text and lies in min..max, so "12x", "-1" and
// empty text are refused.
std::optional<std::uint32_t> ParseNumber(std::string_view text, int base, std::uint32_t min,
                                         std::uint32_t max) {
  std::uint32_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
  if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max) {
    return std::nullopt;
  }
  return value;
}

std::optional<FaultSpec> Fail(std::string* error, std::string_view text) {
  if (error) {
    *error = "bad fault \"" + std::string(text) +
             "\": use noreply:N, late:MS[@N], status:XX[@N], stall:MS[@N] or unplug@N";
  }
  return std::nullopt;
}

}  // namespace

std::optional<FaultSpec> ParseFaultSpec(std::string_view text, std::string* error) {
  FaultSpec spec;
  std::string_view body = text;
  // "@N" picks the frame.
  if (const auto at = body.rfind('@'); at != std::string_view::npos) {
    const auto frame = ParseNumber(body.substr(at + 1), 10, 1, kMaxFaultFrame);
    if (!frame) return Fail(error, text);
    spec.frame = *frame;
    body = body.substr(0, at);
  }
  const auto colon = body.find(':');
  const std::string_view kind = body.substr(0, colon);
  const std::string_view arg =
      colon == std::string_view::npos ? std::string_view{} : body.substr(colon + 1);
  const bool hasArg = colon != std::string_view::npos;
  // The body is shorter than text only if an "@N" was cut off. For "status:1f@2" the frame is 2,
  // kind is "status" and arg is "1f", which becomes 0x1F.
  const bool hasFrame = body.size() != text.size();

  if (kind == "noreply" && hasArg && !hasFrame) {
    const auto n = ParseNumber(arg, 10, 1, kMaxFaultFrame);
    if (!n) return Fail(error, text);
    spec.kind = FaultSpec::Kind::NoReply;
    spec.count = *n;
  } else if ((kind == "late" || kind == "stall") && hasArg) {
    const auto ms = ParseNumber(arg, 10, 0, kMaxFaultMs);
    if (!ms) return Fail(error, text);
    spec.kind = kind == "late" ? FaultSpec::Kind::Late : FaultSpec::Kind::Stall;
    spec.ms = *ms;
  } else if (kind == "status" && hasArg) {
    // Exactly two hex digits are required: "status:5" is refused.
    const auto status = arg.size() == 2 ? ParseNumber(arg, 16, 0, 0xFF) : std::nullopt;
    if (!status) return Fail(error, text);
    spec.kind = FaultSpec::Kind::Status;
    spec.status = static_cast<std::uint8_t>(*status);
  } else if (kind == "unplug" && !hasArg && hasFrame) {
    spec.kind = FaultSpec::Kind::Unplug;
  } else {
    return Fail(error, text);
  }
  return spec;
}

void FaultPlan::Add(const FaultSpec& spec) {
  // With 10 frames counted, a spec for frame 2 starts at frame 12; a NoReply count of 3 makes it
  // last through frame 14.
  const std::uint64_t first = frames_ + spec.frame;
  const std::uint64_t count = spec.kind == FaultSpec::Kind::NoReply ? spec.count : 1;
  pending_.push_back({spec, first, first + count - 1});
}

// The frame count is kept, so faults added afterwards still start from the current position.
void FaultPlan::Clear() { pending_.clear(); }

FrameFaults FaultPlan::Next() {
  const std::uint64_t frame = ++frames_;
  FrameFaults out;
  for (const Pending& p : pending_) {
    if (frame < p.first || frame > p.last) continue;
    switch (p.spec.kind) {
      case FaultSpec::Kind::NoReply:
        out.drop = true;
        break;
      case FaultSpec::Kind::Late:
        // Overlapping delays add up, while for status the fault added last wins.
        out.lateMs += p.spec.ms;
        break;
      case FaultSpec::Kind::Status:
        out.status = p.spec.status;
        break;
      case FaultSpec::Kind::Stall:
        out.stallMs += p.spec.ms;
        break;
      case FaultSpec::Kind::Unplug:
        out.unplugAfter = true;
        break;
    }
  }
  // A fault that spans several frames stays until its last one has been counted.
  std::erase_if(pending_, [frame](const Pending& p) { return p.last <= frame; });
  return out;
}

}  // namespace tarvolin::vkbd
