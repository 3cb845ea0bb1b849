// Speed of the document's heaviest paths: the largest macro area the keyboard can
// hold, and the largest configuration file (100 macros of 2000 actions, every
// text slot used) checked, loaded and saved.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/common/core_events.h"
#include "core/document/document_file.h"
#include "core/keys/macro_area.h"

namespace tarvolin {
namespace {

// The keyboard states its capacity in units of 128 bytes in one byte.
constexpr std::size_t kLargestCapacity = 255 * 128;

MacroRecord FullMacro(std::uint16_t id, std::size_t actions) {
  MacroRecord m;
  m.id = id;
  m.name = std::u16string(20, u'm');
  for (std::size_t i = 0; i < actions; ++i) {
    // Index 31, for example, gives 310, 0x1F and 1. With 2000 actions the first number runs from 0
    // to 19990, so the wrap at 4000 is not reached.
    m.actions.push_back({static_cast<std::uint32_t>(10 * (i % 4000)), static_cast<std::uint16_t>(0x1E + i % 30),
                         static_cast<std::uint16_t>(i % 2)});
  }
  return m;
}

// Four macros of 2000 actions and one of 148: 32638 bytes without names.
std::vector<MacroRecord> LargestMacroArea() {
  std::vector<MacroRecord> macros;
  for (std::uint16_t id = 1; id <= 4; ++id) macros.push_back(FullMacro(id, 2000));
  // 148 actions bring the area to 32638 of the 32640 bytes in kLargestCapacity, 2 short of full. A
  // higher count here needs the size checked again.
  macros.push_back(FullMacro(5, 148));
  return macros;
}

void BM_EncodeMacroArea(benchmark::State& state) {
  const auto macros = LargestMacroArea();
  std::vector<std::uint8_t> image(MacroAreaSizes(macros).withoutNames);
  // An error set before the loop makes the loop run no iterations, so an oversized area is
  // reported instead of timed.
  if (image.size() > kLargestCapacity) state.SkipWithError("macro area larger than the capacity");
  for (auto _ : state) {
    benchmark::DoNotOptimize(EncodeMacroArea(macros, image, false));
    // Makes the compiler treat the image bytes as observed, so the writes to them count as needed
    // work in every round.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}
BENCHMARK(BM_EncodeMacroArea);

void BM_DecodeMacroArea(benchmark::State& state) {
  const auto macros = LargestMacroArea();
  std::vector<std::uint8_t> image(MacroAreaSizes(macros).withoutNames);
  // Encoded once, ahead of the loop, so that only decoding is timed.
  EncodeMacroArea(macros, image, false);
  std::vector<MacroRecord> records;
  for (auto _ : state) {
    benchmark::DoNotOptimize(DecodeMacroArea(image, records, 0));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}
BENCHMARK(BM_DecodeMacroArea);

Document LargestDocument() {
  Document d = NewDocumentValue();
  for (std::uint16_t id = 1; id <= kMaxMacros; ++id) d.macros.push_back(FullMacro(id, kMaxMacroActions));
  for (int slot = 0; slot < kKeyEntryCount; ++slot) {
    // Even slots become text blocks and odd ones program launches. Each slot also gets 259 copies
    // of one letter, repeating after 26 slots: slot 27 holds 'b', as slot 1 does.
    d.base->entries[static_cast<std::size_t>(slot)].type = slot % 2 ? kAssignLaunchProgram : kAssignTextBlock;
    d.texts[static_cast<std::size_t>(slot)] = std::u16string(259, static_cast<char16_t>(u'a' + slot % 26));
  }
  return d;
}

// A private folder holding the largest file, removed at the end.
class LargestFile {
 public:
  LargestFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvolin-bench-XXXXXX").string();
    // mkdtemp replaces the X's inside the string itself, so after success `pattern` holds the real
    // folder name.
    dir_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    path_ = dir_ + "/largest.tvl";
    WriteDocumentFile(LargestDocument(), path_);
  }
  ~LargestFile() {
    std::error_code ec;
    // The overload with an error code reports a failed removal through `ec` instead of throwing,
    // which in a destructor would end the program.
    std::filesystem::remove_all(dir_, ec);
  }
  const std::string& path() const { return path_; }
  std::string dir() const { return dir_; }

 private:
  std::string dir_;
  std::string path_;
};

void BM_CheckDocumentFile(benchmark::State& state) {
  LargestFile file;
  CoreEvents events;
  for (auto _ : state) {
    if (CheckDocumentFile(file.path(), events) != 1) state.SkipWithError("check failed");
  }
  // Reads the size from disk, so `file` has to be alive here; its destructor deletes the folder.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(file.path())));
}
BENCHMARK(BM_CheckDocumentFile)->Unit(benchmark::kMillisecond);

void BM_LoadDocument(benchmark::State& state) {
  LargestFile file;
  for (auto _ : state) {
    // A fresh document each round, so its construction and destruction are part of the measured
    // time.
    Document d;
    if (ReadDocumentFile(file.path(), d) != 1) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(d.base.get());
  }
}
BENCHMARK(BM_LoadDocument)->Unit(benchmark::kMillisecond);

void BM_SaveDocument(benchmark::State& state) {
  LargestFile file;
  const Document d = LargestDocument();
  // Placed in the folder of `file`, whose destructor removes it too. The first round creates it;
  // later rounds save to a path that already exists.
  const std::string target = file.dir() + "/saved.tvl";
  for (auto _ : state) {
    if (WriteDocumentFile(d, target) != 1) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvolin
