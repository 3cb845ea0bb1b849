#pragma once
// Our HID report-descriptor parser: top-level collections with their usages,
// report ids and lengths, the button and value fields of every report, and the
// decoding of input reports into data items (usages that are on, values).
// Everything is checked against the descriptor's bytes; a hostile descriptor gives
// an error, never a read outside the input.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <span>
#include <string>
#include <vector>

#include "core/common/le_bytes.h"
#include "core/device/hid/transport.h"

namespace tarvolin {

enum class ReportKind : std::uint8_t { Input = 0, Output = 1, Feature = 2 };
inline constexpr std::size_t kReportKindCount = 3;

// A run of usages of one usage page; a single usage has min == max.
struct HidUsageRange {
  std::uint16_t page = 0;
  std::uint16_t min = 0;
  std::uint16_t max = 0;
};

// Main-item flag bits (input, output and feature items share them).
inline constexpr std::uint32_t kMainConstant = 0x01;
inline constexpr std::uint32_t kMainVariable = 0x02;
inline constexpr std::uint32_t kMainRelative = 0x04;
inline constexpr std::uint32_t kMainNullState = 0x40;

// One input, output or feature main item: reportCount fields of reportSize bits,
// starting at bitOffset within the report buffer, whose byte 0 is the report id
// (0 when the descriptor declares none).
struct HidField {
  ReportKind kind = ReportKind::Input;
  std::uint8_t reportId = 0;
  std::size_t collection = 0;  // index of its top-level collection
  std::uint32_t bitOffset = 0;
  std::uint32_t reportSize = 0;
  std::uint32_t reportCount = 0;
  std::uint32_t flags = 0;
  std::int32_t logicalMin = 0;
  std::int32_t logicalMax = 0;
  std::int32_t physicalMin = 0;
  std::int32_t physicalMax = 0;
  std::int32_t unitExponent = 0;
  std::uint32_t unit = 0;
  std::vector<HidUsageRange> usages;  // in the order the descriptor gives them

  bool IsConstant() const { return (flags & kMainConstant) != 0; }
  bool IsArray() const { return (flags & kMainVariable) == 0; }
  // Buttons: array fields (each element names a usage) and 1-bit variable fields.
  bool IsButton() const { return IsArray() || reportSize == 1; }
  std::size_t UsageCount() const;
  // The n-th usage of the list; for variable fields the last usage repeats.
  std::optional<std::pair<std::uint16_t, std::uint16_t>> UsageAt(std::size_t n) const;
};

struct HidTopCollection {
  std::uint16_t usagePage = 0;
  std::uint16_t usage = 0;
  // Report ids declared inside this collection, per kind, ascending.
  std::vector<std::uint8_t> reportIds[kReportKindCount];
  // Longest report of each kind in bytes, including the report id byte (which is
  // counted even when the descriptor declares no ids); 0 when there is none.
  HidReportLengths lengths;
};

struct ReportDescriptor {
  bool usesReportIds = false;
  std::vector<HidTopCollection> collections;
  std::vector<HidField> fields;  // constant (padding) fields are kept too
};

// Parses a descriptor; false and a reason in *error for a malformed one (out
// stays empty then).
bool ParseReportDescriptor(Bytes descriptor, ReportDescriptor& out, std::string* error = nullptr);

// Index of the first top-level collection with this usage page and usage.
std::optional<std::size_t> FindCollection(const ReportDescriptor& desc, std::uint16_t usagePage,
                                          std::uint16_t usage);

// One source of usages in a report: a button item per button field usage range, a
// value item per usage of each value field.
struct HidDataItem {
  bool isButton = false;
  std::uint16_t usagePage = 0;
  int status = 0;  // 1 when the last parse filled the item, 0 when it failed
  std::uint8_t reportId = 0;
  bool isSet = false;
  // Button items.
  std::uint16_t usageMin = 0;
  std::uint16_t usageMax = 0;
  std::size_t maxUsageCount = 0;
  std::vector<std::uint16_t> usages;  // usages on, packed, zero-terminated when fewer
  // Value items.
  std::uint16_t valueUsage = 0;
  std::uint32_t value = 0;
  std::int32_t scaledValue = 0;
  bool scaledValid = false;
  // Where it comes from: index into ReportDescriptor::fields and, for a value
  // item, the field element it reads.
  std::size_t field = 0;
  std::size_t element = 0;
};

// The data items of one top-level collection for one report kind (at most 4096).
std::vector<HidDataItem> BuildDataItems(const ReportDescriptor& desc, std::size_t collection,
                                        ReportKind kind);

// Fills every item whose report id equals report[0]. Returns false when a value
// cannot be extracted (report too short, field wider than 32 bits).
bool ParseInputReport(const ReportDescriptor& desc, std::span<HidDataItem> items, Bytes report);

// The usages that are on in one report for one usage page, in field order, over
// the button fields of the given collection and kind whose report id is report[0]
// (usage 0 is never reported); nullopt when the report is too short for them.
std::optional<std::vector<std::uint16_t>> UsagesOn(const ReportDescriptor& desc, std::size_t collection,
                                    ReportKind kind, std::uint16_t page, Bytes report);

// Reads reportSize bits at bitOffset, least significant bit first; nullopt when
// the bits lie outside the report or the size is 0 or more than 32.
std::optional<std::uint32_t> ExtractBits(Bytes report, std::uint32_t bitOffset,
                                         std::uint32_t bitCount);

}  // namespace tarvolin
