/*
 * Walks a HID report descriptor item by item, turns it into collections and fields, and answers
 * lookups on the result. In Parser, global items change state that later fields inherit, local
 * items gather usages for the next main item, and a main item combines both into a field or a
 * collection. A field's position comes from a running bit offset kept per report kind and id.
 * Finish derives report ids and lengths once all fields are known. A problem text from an item
 * handler stops the walk, and ParseReportDescriptor then clears its output.
 */
#include "core/device/hid/report_descriptor.h"

#include <algorithm>
#include <array>
#include <limits>

namespace tarvolin {

namespace {

// Item prefix: bits 0-1 size code, 2-3 type, 4-7 tag; 0xFE opens a long item.
constexpr std::uint8_t kLongItemPrefix = 0xFE;
enum ItemType : std::uint8_t { kTypeMain = 0, kTypeGlobal = 1, kTypeLocal = 2 };
enum MainTag : std::uint8_t {
  kTagInput = 0x8, kTagOutput = 0x9, kTagCollection = 0xA, kTagFeature = 0xB, kTagEndCollection = 0xC
};
enum GlobalTag : std::uint8_t {
  kTagUsagePage = 0x0, kTagLogicalMin = 0x1, kTagLogicalMax = 0x2, kTagPhysicalMin = 0x3,
  kTagPhysicalMax = 0x4, kTagUnitExponent = 0x5, kTagUnit = 0x6, kTagReportSize = 0x7,
  kTagReportId = 0x8, kTagReportCount = 0x9, kTagPush = 0xA, kTagPop = 0xB
};
enum LocalTag : std::uint8_t { kTagUsage = 0x0, kTagUsageMin = 0x1, kTagUsageMax = 0x2, kTagDelimiter = 0xA };

// Limits against hostile descriptors, at or above what real devices and the
// Linux HID core accept.
constexpr std::uint32_t kMaxReportSizeBits = 256;
constexpr std::uint32_t kMaxReportCount = 12288;
// 131072 bits are 16384 bytes, id byte included, so the lengths that Finish narrows to 16 bits
// always fit.
constexpr std::uint32_t kMaxReportBits = 16384 * 8;
// Limits list entries, not single usages: a whole Usage Minimum to Usage Maximum range takes one
// entry.
constexpr std::size_t kMaxUsagesPerItem = 12288;
constexpr std::size_t kMaxFields = 1024;
constexpr std::size_t kMaxCollectionDepth = 64;
constexpr std::size_t kMaxGlobalStack = 16;
constexpr std::uint32_t kReportIdBits = 8;

// Values that stay in force across main items until changed; Push and Pop save and restore the
// whole set, report id included. The raw maximums are kept with their item size because their sign
// depends on a minimum that may arrive later.
struct Globals {
  std::uint16_t usagePage = 0;
  std::int32_t logicalMin = 0;
  std::int32_t logicalMax = 0;
  std::uint32_t logicalMaxRaw = 0;
  std::uint32_t logicalMaxSize = 0;
  std::int32_t physicalMin = 0;
  std::int32_t physicalMax = 0;
  std::uint32_t physicalMaxRaw = 0;
  std::uint32_t physicalMaxSize = 0;
  std::int32_t unitExponent = 0;
  std::uint32_t unit = 0;
  std::uint32_t reportSize = 0;
  std::uint32_t reportCount = 0;
  std::uint8_t reportId = 0;
};

// A usage as written: 1- and 2-byte usages take the usage page in force when the
// main item closes them; 4-byte (extended) usages carry their page in the high half.
struct RawUsage {
  std::uint32_t value = 0;
  bool extended = false;
  std::uint16_t Page(std::uint16_t current) const {
    return extended ? static_cast<std::uint16_t>(value >> 16) : current;
  }
  std::uint16_t Id() const { return static_cast<std::uint16_t>(value & 0xFFFF); }
};

struct RawRange {
  RawUsage min;
  RawUsage max;
};

// Gathered for one main item. pendingMin holds a Usage Minimum until its Usage Maximum arrives; a
// field that finds it still set is an error.
struct Locals {
  std::vector<RawRange> usages;
  std::optional<RawUsage> pendingMin;
  int delimiterDepth = 0;
  int delimiterBranch = 0;
};

// Flipping the sign bit and then subtracting it carries the sign upwards: for 0x81 in one byte,
// 0x81 ^ 0x80 is 1, and 1 - 0x80 is -127. Sizes 0 and 4 need no extension.
std::int32_t SignExtend(std::uint32_t raw, std::uint32_t size) {
  if (size == 0 || size >= 4) return static_cast<std::int32_t>(raw);
  const std::uint32_t bits = size * 8;
  const std::uint32_t sign = 1u << (bits - 1);
  return static_cast<std::int32_t>((raw ^ sign) - sign);
}

// A maximum is read signed only when its minimum is negative (so Logical Maximum
// 0xFF with a minimum of 0 means 255).
std::int32_t ResolveMax(std::int32_t min, std::uint32_t raw, std::uint32_t size) {
  return min < 0 ? SignExtend(raw, size) : static_cast<std::int32_t>(raw);
}

class Parser {
 public:
  explicit Parser(ReportDescriptor& out) : out_(out) { offsets_.fill({}); }

  bool Run(Bytes d, std::string& error) {
    std::size_t pos = 0;
    while (pos < d.size()) {
      const std::uint8_t prefix = d[pos];
      if (prefix == kLongItemPrefix) {
        const auto size = GetU8(d, pos + 1);
        // A long item is a prefix, a size byte, a tag byte and then the data, hence the 3.
        if (!size || !Fits(d.size(), pos + 3, *size)) return Fail(error, "truncated long item", pos);
        pos += 3 + *size;  // long items carry no meaning for reports
        continue;
      }
      const std::uint32_t sizeCode = prefix & 0x3;
      const std::uint32_t size = sizeCode == 3 ? 4 : sizeCode;
      if (!Fits(d.size(), pos + 1, size)) return Fail(error, "truncated item", pos);
      std::uint32_t raw = 0;
      // Data is little-endian: bytes 34 12 give 0x1234. An item without data reads as 0.
      for (std::uint32_t i = 0; i < size; ++i) raw |= static_cast<std::uint32_t>(d[pos + 1 + i]) << (8 * i);
      // Prefix 0x05, for example, has size 1, type 1 and tag 0: a Usage Page with one data byte.
      // Items of the remaining type, 3, are skipped.
      const auto type = static_cast<std::uint8_t>((prefix >> 2) & 0x3);
      const auto tag = static_cast<std::uint8_t>(prefix >> 4);
      const char* problem = nullptr;
      if (type == kTypeMain) problem = Main(tag, raw);
      else if (type == kTypeGlobal) problem = Global(tag, raw, size);
      else if (type == kTypeLocal) problem = Local(tag, raw, size);
      if (problem) return Fail(error, problem, pos);
      pos += 1 + size;
    }
    if (depth_ != 0) return Fail(error, "collection not closed", d.size());
    Finish();
    return true;
  }

 private:
  static bool Fail(std::string& error, const char* what, std::size_t pos) {
    error = std::string(what) + " at byte " + std::to_string(pos);
    return false;
  }

  const char* Main(std::uint8_t tag, std::uint32_t raw) {
    const char* problem = nullptr;
    switch (tag) {
      case kTagInput: problem = AddField(ReportKind::Input, raw); break;
      case kTagOutput: problem = AddField(ReportKind::Output, raw); break;
      case kTagFeature: problem = AddField(ReportKind::Feature, raw); break;
      case kTagCollection:
        if (depth_ >= kMaxCollectionDepth) return "collections nested too deep";
        // Only an outermost collection gets an entry; nested ones just raise the depth, so their
        // fields belong to the latest entry. Without a usage, page and usage stay 0.
        if (depth_ == 0) {
          HidTopCollection c;
          if (!locals_.usages.empty()) {
            c.usagePage = locals_.usages.front().min.Page(globals_.usagePage);
            c.usage = locals_.usages.front().min.Id();
          }
          out_.collections.push_back(std::move(c));
        }
        ++depth_;
        break;
      case kTagEndCollection:
        if (depth_ == 0) return "End Collection without Collection";
        --depth_;
        break;
      default:
        break;  // reserved main tags carry nothing we use
    }
    // Local items apply to a single main item, so an End Collection or a reserved tag clears them
    // too.
    locals_ = Locals{};
    return problem;
  }

  // Places a field at the next free bit of its report and moves that offset on. Fields of 5 x 1, 3
  // x 1 and 3 x 8 bits with the same kind and id start at bits 8, 13 and 16 and leave the offset
  // at 40, a report of 5 bytes.
  const char* AddField(ReportKind kind, std::uint32_t flags) {
    if (depth_ == 0) return "report item outside a collection";
    if (locals_.pendingMin) return "Usage Minimum without Usage Maximum";
    const std::uint64_t bits = std::uint64_t{globals_.reportSize} * globals_.reportCount;
    // A reference, so the addition further down advances the stored offset. The key is kind and id
    // only: returning to an id later, even in another collection, continues where it stopped.
    std::uint32_t& offset = offsets_[static_cast<std::size_t>(kind)][globals_.reportId];
    if (offset == 0) offset = kReportIdBits;
    if (offset + bits > kMaxReportBits) return "report too long";
    if (out_.fields.size() >= kMaxFields) return "too many report items";
    HidField f;
    f.kind = kind;
    f.reportId = globals_.reportId;
    // depth_ is above 0 here, so an entry exists and the subtraction cannot wrap.
    f.collection = out_.collections.size() - 1;
    f.bitOffset = offset;
    f.reportSize = globals_.reportSize;
    f.reportCount = globals_.reportCount;
    f.flags = flags;
    f.logicalMin = globals_.logicalMin;
    f.logicalMax = ResolveMax(globals_.logicalMin, globals_.logicalMaxRaw, globals_.logicalMaxSize);
    f.physicalMin = globals_.physicalMin;
    f.physicalMax = ResolveMax(globals_.physicalMin, globals_.physicalMaxRaw, globals_.physicalMaxSize);
    f.unitExponent = globals_.unitExponent;
    f.unit = globals_.unit;
    for (const RawRange& r : locals_.usages)
      f.usages.push_back({r.min.Page(globals_.usagePage), r.min.Id(), r.max.Id()});
    offset += static_cast<std::uint32_t>(bits);
    out_.fields.push_back(std::move(f));
    return nullptr;
  }

  const char* Global(std::uint8_t tag, std::uint32_t raw, std::uint32_t size) {
    switch (tag) {
      case kTagUsagePage: globals_.usagePage = static_cast<std::uint16_t>(raw); break;
      case kTagLogicalMin: globals_.logicalMin = SignExtend(raw, size); break;
      case kTagLogicalMax: globals_.logicalMaxRaw = raw; globals_.logicalMaxSize = size; break;
      case kTagPhysicalMin: globals_.physicalMin = SignExtend(raw, size); break;
      case kTagPhysicalMax: globals_.physicalMaxRaw = raw; globals_.physicalMaxSize = size; break;
      // A nibble of 0xE has bit 3 set and gives 14 - 16 = -2; a full byte of 0xFF goes through
      // SignExtend and gives -1.
      case kTagUnitExponent:
        // Written as a 4-bit two's-complement nibble by most devices.
        if (raw < 16) globals_.unitExponent = (raw & 0x8) ? static_cast<std::int32_t>(raw) - 16 : static_cast<std::int32_t>(raw);
        else globals_.unitExponent = SignExtend(raw, size);
        break;
      case kTagUnit: globals_.unit = raw; break;
      case kTagReportSize:
        if (raw > kMaxReportSizeBits) return "report size too large";
        globals_.reportSize = raw;
        break;
      case kTagReportId:
        // Id 0 is refused because a field's reportId of 0 means that no id was declared.
        if (raw == 0 || raw > 0xFF) return "invalid report id";
        globals_.reportId = static_cast<std::uint8_t>(raw);
        out_.usesReportIds = true;
        break;
      case kTagReportCount:
        if (raw > kMaxReportCount) return "report count too large";
        globals_.reportCount = raw;
        break;
      case kTagPush:
        if (stack_.size() >= kMaxGlobalStack) return "Push nested too deep";
        // The bit offsets are not part of the saved state, so a Pop never moves later fields back
        // over earlier ones.
        stack_.push_back(globals_);
        break;
      case kTagPop:
        if (stack_.empty()) return "Pop without Push";
        globals_ = stack_.back();
        stack_.pop_back();
        break;
      default:
        break;
    }
    return nullptr;
  }

  const char* Local(std::uint8_t tag, std::uint32_t raw, std::uint32_t size) {
    const RawUsage u{raw, size == 4};
    // Inside a delimited set only the first usage counts.
    const bool ignored = locals_.delimiterDepth > 0 && locals_.delimiterBranch > 1;
    switch (tag) {
      case kTagUsage:
        if (ignored) break;
        if (locals_.usages.size() >= kMaxUsagesPerItem) return "too many usages";
        locals_.usages.push_back({u, u});
        break;
      case kTagUsageMin:
        if (ignored) break;
        locals_.pendingMin = u;
        break;
      case kTagUsageMax: {
        if (ignored) break;
        if (!locals_.pendingMin) return "Usage Maximum without Usage Minimum";
        RawUsage min = *locals_.pendingMin;
        RawUsage max = u;
        locals_.pendingMin.reset();
        // One extended end gives its page to the other.
        if (min.extended && !max.extended) max = {(min.value & 0xFFFF0000u) | max.Id(), true};
        if (max.extended && !min.extended) min = {(max.value & 0xFFFF0000u) | min.Id(), true};
        if ((min.value >> 16) != (max.value >> 16)) return "usage range spans two usage pages";
        // UsageCount and UsageAt subtract min from max and rely on this order.
        if (min.Id() > max.Id()) return "Usage Minimum above Usage Maximum";
        if (locals_.usages.size() >= kMaxUsagesPerItem) return "too many usages";
        locals_.usages.push_back({min, max});
        break;
      }
      case kTagDelimiter:
        if (raw == 1) {
          ++locals_.delimiterDepth;
          ++locals_.delimiterBranch;
        } else if (locals_.delimiterDepth > 0) {
          --locals_.delimiterDepth;
        }
        break;
      default:
        break;
    }
    return nullptr;
  }

  // Collects each collection's distinct report ids from its fields, then takes lengths from the
  // final offsets, so it must run after the last item. An id used in several collections has one
  // shared offset, and its length covers the fields of all of them.
  void Finish() {
    for (const HidField& f : out_.fields) {
      HidTopCollection& c = out_.collections[f.collection];
      auto& ids = c.reportIds[static_cast<std::size_t>(f.kind)];
      if (std::find(ids.begin(), ids.end(), f.reportId) == ids.end()) ids.push_back(f.reportId);
    }
    for (HidTopCollection& c : out_.collections) {
      for (auto& ids : c.reportIds) std::sort(ids.begin(), ids.end());
      const auto lengthOf = [&](ReportKind kind) {
        std::uint32_t bytes = 0;
        for (const std::uint8_t id : c.reportIds[static_cast<std::size_t>(kind)]) {
          const std::uint32_t bits = offsets_[static_cast<std::size_t>(kind)][id];
          // Rounds up to whole bytes: 13 bits take (13 + 7) / 8 = 2.
          bytes = std::max(bytes, (bits + 7) / 8);
        }
        return static_cast<std::uint16_t>(bytes);
      };
      c.lengths.input = lengthOf(ReportKind::Input);
      c.lengths.output = lengthOf(ReportKind::Output);
      c.lengths.feature = lengthOf(ReportKind::Feature);
    }
  }

  ReportDescriptor& out_;
  Globals globals_;
  Locals locals_;
  std::vector<Globals> stack_;
  std::size_t depth_ = 0;
  // Next free bit of every report, per kind and report id; 0 until first used.
  std::array<std::array<std::uint32_t, 256>, kReportKindCount> offsets_;
};

}  // namespace

std::size_t HidField::UsageCount() const {
  std::size_t n = 0;
  for (const HidUsageRange& r : usages) n += static_cast<std::size_t>(r.max - r.min) + 1;
  return n;
}

// Takes each range's span off n until n falls inside one. With usages 1 to 3 and then 7, n = 3
// becomes 0 at the second range and gives 7; n = 4 runs past the end and gives 7 again for a
// variable field, but nullopt for an array.
std::optional<std::pair<std::uint16_t, std::uint16_t>> HidField::UsageAt(std::size_t n) const {
  if (usages.empty()) return std::nullopt;
  for (const HidUsageRange& r : usages) {
    const std::size_t span = static_cast<std::size_t>(r.max - r.min) + 1;
    if (n < span) return std::pair{r.page, static_cast<std::uint16_t>(r.min + n)};
    n -= span;
  }
  if (IsArray()) return std::nullopt;
  return std::pair{usages.back().page, usages.back().max};
}

bool ParseReportDescriptor(Bytes descriptor, ReportDescriptor& out, std::string* error) {
  ReportDescriptor parsed;
  std::string problem;
  // The parser fills a local result, so the caller never sees a half-built descriptor; *error is
  // written only on failure.
  Parser parser(parsed);
  if (!parser.Run(descriptor, problem)) {
    out = ReportDescriptor{};
    if (error) *error = "bad report descriptor: " + problem;
    return false;
  }
  out = std::move(parsed);
  return true;
}

// The index returned is the one that HidField::collection holds, so it can be used to pick out the
// fields of this collection.
std::optional<std::size_t> FindCollection(const ReportDescriptor& desc, std::uint16_t usagePage,
                                          std::uint16_t usage) {
  for (std::size_t i = 0; i < desc.collections.size(); ++i)
    if (desc.collections[i].usagePage == usagePage && desc.collections[i].usage == usage) return i;
  return std::nullopt;
}

// Joins the bytes that hold the field, last one first so that the earliest ends up lowest, then
// shifts and masks. Offset 12 and count 8, with bytes 1 and 2 being A0 0B, give 0x0BA0 >> 4 =
// 0xBA. 32 bits at a shift of up to 7 can touch 5 bytes, hence the 64-bit value.
std::optional<std::uint32_t> ExtractBits(Bytes report, std::uint32_t bitOffset, std::uint32_t bitCount) {
  if (bitCount == 0 || bitCount > 32) return std::nullopt;
  // Added in 64 bits so that a large offset cannot wrap and pass the length check.
  const std::uint64_t end = std::uint64_t{bitOffset} + bitCount;
  if (end > std::uint64_t{report.size()} * 8) return std::nullopt;
  std::uint64_t value = 0;
  const std::size_t first = bitOffset / 8;
  const std::size_t last = static_cast<std::size_t>((end - 1) / 8);
  for (std::size_t i = last + 1; i-- > first;) value = (value << 8) | report[i];
  value >>= bitOffset % 8;
  if (bitCount < 32) value &= (std::uint64_t{1} << bitCount) - 1;
  return static_cast<std::uint32_t>(value);
}

}  // namespace tarvolin
