// Hostile configuration files: validation, loading and the file-form decoder must
// never read outside the file, crash or allocate without bound, and whatever they
// accept must encode again into a file they accept the same way. No delay they
// accept is longer than the keyboard plays.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "core/common/core_events.h"
#include "core/document/config_document.h"
#include "core/document/document_file.h"
#include "core/document/document_state.h"

namespace {

const std::string& ScratchFile() {
  static const std::string path = [] {
    std::string pattern = "/tmp/tarvolin-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern + "/input.tvl";
  }();
  return path;
}

void CheckDecoded(std::span<const std::uint8_t> bytes) {
  tarvolin::Document decoded;
  if (tarvolin::DecodeDocument(bytes, decoded) != 1) return;
  for (const auto& macro : decoded.macros) {
    for (const auto& action : macro.actions) {
      if (action.delay > tarvolin::kMaxMacroDelay) std::abort();
    }
  }
  std::vector<std::uint8_t> again;
  if (tarvolin::EncodeDocument(decoded, again) != 1) std::abort();
  tarvolin::Document second;
  if (tarvolin::DecodeDocument(again, second) != 1) std::abort();
  std::vector<std::uint8_t> third;
  if (tarvolin::EncodeDocument(second, third) != 1 || third != again) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  CheckDecoded(input);

  // The same bytes with the header's total and checksum made right, so that the
  // fuzzer gets past them into macros and texts.
  std::vector<std::uint8_t> repaired(data, data + size);
  if (const auto h = tarvolin::ReadDocumentHeader(repaired)) {
    const std::uint64_t total =
        tarvolin::kBaseBlockSize + tarvolin::kMacroRecordSize * std::uint64_t{h->macroCount} + h->textBytes;
    tarvolin::PutU32LE(repaired, 8, static_cast<std::uint32_t>(total));
    repaired[tarvolin::kDocChecksumOffset] = tarvolin::HeaderChecksum(repaired);
    CheckDecoded(repaired);
  }

  // Through the file functions as the import uses them.
  const std::string& path = ScratchFile();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);  // no fsync: speed over durability here
    out.write(reinterpret_cast<const char*>(repaired.data()), static_cast<std::streamsize>(repaired.size()));
    if (!out) std::abort();
  }
  tarvolin::CoreEvents events;
  const int checked = tarvolin::CheckDocumentFile(path, events);
  const int loaded = tarvolin::LoadDocument(path);
  if ((checked == 1) != (loaded == 1)) std::abort();
  return 0;
}
