// Data items and input report decoding over a parsed report descriptor.
#include <algorithm>
#include <limits>
#include <map>
#include <tuple>

#include "core/device/hid/report_descriptor.h"

namespace tarvolin {

namespace {

// Hostile descriptors could ask for millions of items; real devices need a few.
constexpr std::size_t kMaxDataItems = 4096;

// Constant fields are padding in HID terms, so dropping them here keeps their bits out of the item
// list, the usage counts and the decoded usages.
bool Selected(const HidField& f, std::size_t collection, ReportKind kind) {
  return f.collection == collection && f.kind == kind && !f.IsConstant();
}

// A field element as a signed number: sign-extended when the logical minimum is
// negative, as the field's logical range demands.
std::int64_t Signed(const HidField& f, std::uint32_t raw) {
  // A non-negative minimum means plain unsigned bits: an 8-bit 0xFF stays 255. The 64-bit result
  // also keeps 32-bit values with the top bit set positive.
  if (f.logicalMin >= 0) return raw;
  if (f.reportSize >= 32) return static_cast<std::int32_t>(raw);
  // Flipping the sign bit and subtracting it extends the sign. With 8 bits, 0xFF becomes 0x7F, and
  // minus 0x80 that is -1; 0x7F becomes 0xFF, and minus 0x80 that is 127 again.
  const std::uint32_t sign = 1u << (f.reportSize - 1);
  return static_cast<std::int32_t>((raw ^ sign) - sign);
}

// Maps an element linearly from the logical to the physical range. The result is empty when either
// range is empty or reversed, or when the value lies outside the logical range, which is how HID
// marks a null state.
std::optional<std::int32_t> Scaled(const HidField& f, std::uint32_t raw) {
  const std::int64_t lmin = f.logicalMin;
  const std::int64_t lmax = f.logicalMax;
  if (lmin >= lmax) return std::nullopt;
  const std::int64_t v = Signed(f, raw);
  if (v < lmin || v > lmax) return std::nullopt;
  std::int64_t pmin = f.physicalMin;
  std::int64_t pmax = f.physicalMax;
  if (pmin == 0 && pmax == 0) {  // no physical range: the logical one stands for it
    pmin = lmin;
    pmax = lmax;
  }
  if (pmin >= pmax) return std::nullopt;
  // Multiplying before dividing keeps the fraction until the end. For logical 0..255 and physical
  // 0..1000, 128 gives 128 * 1000 / 255 = 501; dividing first would give 0.
  const std::int64_t scaled = pmin + (v - lmin) * (pmax - pmin) / (lmax - lmin);
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(scaled, std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max()));
}

// How many usages of one page the button fields can report at once: each
// variable bit and each array element may name one.
std::size_t MaxUsageListLength(const ReportDescriptor& desc, std::size_t collection, ReportKind kind,
                               std::uint16_t page) {
  std::size_t n = 0;
  for (const HidField& f : desc.fields) {
    if (!Selected(f, collection, kind) || !f.IsButton()) continue;
    const bool hasPage = std::any_of(f.usages.begin(), f.usages.end(),
                                     [&](const HidUsageRange& r) { return r.page == page; });
    // The whole field counts even if only some of its usages are on the page, so this is an upper
    // bound. An array of 6 elements plus 8 one-bit buttons gives 14.
    if (hasPage) n += f.reportCount;
  }
  return n;
}

}  // namespace

// A button field yields one item per usage range, a value field one per usage. Each item keeps its
// field's index into desc.fields, so ParseInputReport must get the same descriptor. At
// kMaxDataItems the list is simply cut short.
std::vector<HidDataItem> BuildDataItems(const ReportDescriptor& desc, std::size_t collection,
                                        ReportKind kind) {
  std::vector<HidDataItem> items;
  std::map<std::uint16_t, std::size_t> maxCounts;
  for (std::size_t i = 0; i < desc.fields.size(); ++i) {
    const HidField& f = desc.fields[i];
    if (!Selected(f, collection, kind)) continue;
    if (f.IsButton()) {
      for (const HidUsageRange& r : f.usages) {
        if (items.size() >= kMaxDataItems) return items;
        HidDataItem item;
        item.isButton = true;
        item.usagePage = r.page;
        item.reportId = f.reportId;
        item.usageMin = r.min;
        item.usageMax = r.max;
        // Several ranges often share a page; the count scans all fields, so it is done once per
        // page.
        auto [it, fresh] = maxCounts.try_emplace(r.page, 0);
        if (fresh) it->second = MaxUsageListLength(desc, collection, kind, r.page);
        item.maxUsageCount = it->second;
        item.field = i;
        items.push_back(std::move(item));
      }
      continue;
    }
    // One value item per usage; elements past the usage list repeat the last
    // usage and add nothing new.
    const std::size_t elements = std::min<std::size_t>(f.reportCount, std::max<std::size_t>(f.UsageCount(), 1));
    for (std::size_t e = 0; e < elements; ++e) {
      if (items.size() >= kMaxDataItems) return items;
      HidDataItem item;
      const auto usage = f.UsageAt(e);
      item.usagePage = usage ? usage->first : 0;
      item.valueUsage = usage ? usage->second : 0;
      item.reportId = f.reportId;
      item.field = i;
      item.element = e;
      items.push_back(std::move(item));
    }
  }
  return items;
}

// An empty list means nothing is pressed; nullopt means the report is empty or an element could
// not be extracted. ParseInputReport turns that difference into the item's status.
std::optional<std::vector<std::uint16_t>> UsagesOn(const ReportDescriptor& desc, std::size_t collection,
                                                   ReportKind kind, std::uint16_t page, Bytes report) {
  if (report.empty()) return std::nullopt;
  std::vector<std::uint16_t> on;
  for (const HidField& f : desc.fields) {
    if (!Selected(f, collection, kind) || !f.IsButton() || f.reportId != report[0]) continue;
    for (std::uint32_t e = 0; e < f.reportCount; ++e) {
      const auto raw = ExtractBits(report, f.bitOffset + e * f.reportSize, f.reportSize);
      if (!raw) return std::nullopt;
      std::optional<std::pair<std::uint16_t, std::uint16_t>> usage;
      if (f.IsArray()) {
        const std::int64_t v = Signed(f, *raw);
        if (v < f.logicalMin || v > f.logicalMax) continue;  // null: nothing pressed
        // An array element holds an index counted from the logical minimum: with minimum 1, value
        // 3 selects usage number 2.
        usage = f.UsageAt(static_cast<std::size_t>(v - f.logicalMin));
      } else if (*raw != 0) {
        usage = f.UsageAt(e);
      }
      // Usage 0 is dropped because ParseInputReport uses 0 to end a list.
      if (usage && usage->first == page && usage->second != 0) on.push_back(usage->second);
    }
  }
  return on;
}

// Items of other report ids keep what an earlier report left in them. A value item whose bits are
// missing ends the call with false, leaving the items after it untouched.
bool ParseInputReport(const ReportDescriptor& desc, std::span<HidDataItem> items, Bytes report) {
  if (report.empty()) return false;
  // Usages on per (collection, kind, page), decoded once per report.
  std::map<std::tuple<std::size_t, ReportKind, std::uint16_t>, std::optional<std::vector<std::uint16_t>>> onCache;
  for (HidDataItem& item : items) {
    if (item.reportId != report[0] || item.field >= desc.fields.size()) continue;
    const HidField& f = desc.fields[item.field];
    if (item.isButton) {
      const auto key = std::tuple{f.collection, f.kind, item.usagePage};
      auto it = onCache.find(key);
      if (it == onCache.end())
        it = onCache.emplace(key, UsagesOn(desc, f.collection, f.kind, item.usagePage, report)).first;
      const auto& on = it->second;
      item.usages.clear();
      item.status = on ? 1 : 0;
      if (on) {
        for (const std::uint16_t u : *on) {
          if (item.usages.size() >= item.maxUsageCount) break;
          if (u >= item.usageMin && u <= item.usageMax) item.usages.push_back(u);
        }
        // The 0 terminator is added only if there is room: with a maximum of 6, usages 4 and 5
        // become 4, 5, 0, while six usages stand without one.
        if (item.usages.size() < item.maxUsageCount) item.usages.push_back(0);
      }
      item.isSet = true;
      continue;
    }
    const auto raw = ExtractBits(report, f.bitOffset + static_cast<std::uint32_t>(item.element) * f.reportSize,
                                 f.reportSize);
    if (!raw) {
      item.status = 0;
      return false;
    }
    // The value stays as raw bits without sign extension; only the scaled value takes the sign
    // into account.
    item.value = *raw;
    const auto scaled = Scaled(f, *raw);
    item.scaledValid = scaled.has_value();
    item.scaledValue = scaled.value_or(0);
    item.status = 1;
    item.isSet = true;
  }
  return true;
}

}  // namespace tarvolin
