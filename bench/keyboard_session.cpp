// How long the caller's thread (the window's) is held by the keyboard session
// while its worker applies the largest macro area to a keyboard that answers at
// 1 kHz polling: each iteration is one Apply, and the counter caller_max_us is
// the longest single call (an edit, a view read, a request) made meanwhile.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "full_macro.h"
#include "core/app/keyboard_session.h"
#include "core/keys/key_code.h"
#include "core/platform/app_paths.h"
#include "vkbd/emulate_backend.h"

namespace tarvolin {
namespace {

using Clock = std::chrono::steady_clock;

void BM_CallerDuringApply(benchmark::State& state) {
  char folder[] = "/tmp/tarvolin-bench-XXXXXX";
  if (!::mkdtemp(folder)) return state.SkipWithError("no temporary folder");
  AppPaths paths = GetAppPaths();
  paths.dataFolder = std::string(folder) + "/";
  SetAppPaths(paths);

  vkbd::FactoryOptions options;
  options.macroUnits = 255;  // the largest macro area a keyboard can state
  auto keyboard = vkbd::MakeMemoryKeyboard(options);
  keyboard->SetLatency(std::chrono::microseconds(1000));
  std::atomic<SessionRequestId> lastDone{0};
  std::atomic<bool> failed{false};
  std::atomic<int> reads{0};
  CoreEvents events;
  KeyboardSession session(vkbd::MakeEmulateBackend(keyboard), events, [&](const SessionResult& r) {
    if (!r.Ok()) failed = true;
    if (r.job == SessionJob::kKeyboardBack) ++reads;
    if (r.request != 0) lastDone = r.request;
  });
  session.Connect();
  while (reads == 0 && !failed) std::this_thread::yield();  // the read-back after the connection
  if (failed) return state.SkipWithError("the keyboard could not be read");

  Clock::duration longest{};
  std::uint16_t target = 0x02C;
  for (auto _ : state) {
    std::vector<MacroRecord> macros;
    for (std::uint16_t id = 1; id <= 4; ++id) macros.push_back(FullMacro(id, 2000));
    macros.push_back(FullMacro(5, 100 + target % 2));  // a change every round
    session.SetMacros(macros);
    const auto apply = session.Apply();
    while (lastDone != apply) {
      const auto start = Clock::now();
      KeyAssignmentEdit edit;
      edit.type = kAssignSingleKey;
      edit.value = target;
      session.SetKey(0, KeyRowOf(0x01E), edit);
      benchmark::DoNotOptimize(session.Key(0, KeyRowOf(0x01E)));
      benchmark::DoNotOptimize(session.HasPendingEdits());
      longest = std::max(longest, Clock::now() - start);
      target = target == 0x02C ? 0x02D : 0x02C;
    }
  }
  if (failed) state.SkipWithError("a request failed");
  state.counters["caller_max_us"] =
      static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(longest).count());
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_CallerDuringApply)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
}  // namespace tarvolin
