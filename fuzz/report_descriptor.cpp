// Hostile report descriptors and reports: the parser, the data items and the
// report decoding must never read outside their input nor allocate without bound.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/device/hid/report_descriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // First byte: how much of the rest is the descriptor; the remainder is a report.
  const std::size_t split = std::min<std::size_t>(size - 1, static_cast<std::size_t>(data[0]) * 4);
  const std::span<const std::uint8_t> descriptor(data + 1, split);
  const std::span<const std::uint8_t> report(data + 1 + split, size - 1 - split);
  tarvolin::ReportDescriptor parsed;
  if (!tarvolin::ParseReportDescriptor(descriptor, parsed)) return 0;
  for (std::size_t c = 0; c < parsed.collections.size(); ++c) {
    for (const auto kind : {tarvolin::ReportKind::Input, tarvolin::ReportKind::Output, tarvolin::ReportKind::Feature}) {
      auto items = tarvolin::BuildDataItems(parsed, c, kind);
      tarvolin::ParseInputReport(parsed, items, report);
    }
  }
  return 0;
}
