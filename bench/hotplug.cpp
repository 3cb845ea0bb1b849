// Hot-plug latency: the time from a served virtual keyboard's socket appearing
// (its server starting) to the presence watch having the keyboard connected, over
// 20 plugs; the median and the worst (goal: 100 ms and 300 ms). The same run
// measures the watch polled, as a backend without presence events has it: the
// figure the events replace.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/common/core_events.h"
#include "core/device/device_link.h"
#include "core/device/hid/vkbd_client.h"
#include "core/device/presence_watch.h"
#include "vkbd/emulate_backend.h"
#include "vkbd/vkbd_server.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace tarvolin;

constexpr int kPlugs = 20;

// The vkbd backend with its presence events hidden: the watch polls it.
class PolledBackend final : public HidBackend {
 public:
  explicit PolledBackend(std::unique_ptr<HidBackend> inner) : inner_(std::move(inner)) {}
  bool Enumerate(std::vector<HidCollectionInfo>& out) override { return inner_->Enumerate(out); }
  std::unique_ptr<HidChannel> Open(const std::string& path, bool r, bool w, std::string* error) override {
    return inner_->Open(path, r, w, error);
  }
  bool StillPresent(const std::string& path) override { return inner_->StillPresent(path); }

 private:
  std::unique_ptr<HidBackend> inner_;
};

bool WaitFor(const DeviceLink& link, bool connected) {
  const auto end = Clock::now() + std::chrono::seconds(10);
  while (link.Connected() != connected) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

void Plugs(benchmark::State& state, bool polled) {
  const std::string socket = "/tmp/tarvolin-hotplug-" + std::to_string(::getpid()) + ".sock";
  auto keyboard = vkbd::MakeMemoryKeyboard();
  keyboard->SetLatency(std::chrono::microseconds(1000));  // a 1 kHz keyboard
  std::unique_ptr<HidBackend> backend = MakeVkbdClientBackend(socket);
  if (polled) backend = std::make_unique<PolledBackend>(std::move(backend));
  DeviceLink link(std::move(backend));
  link.SetStartQuiet(true);
  CoreEvents events;
  PresenceWatch watch(link, events);
  watch.Start();
  std::vector<double> ms;
  for (auto _ : state) {
    vkbd::VkbdServer server(keyboard);
    std::string error;
    const auto plugged = Clock::now();
    if (!server.Start(socket, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    if (!WaitFor(link, true)) {
      state.SkipWithError("the keyboard was not connected");
      return;
    }
    const double took = std::chrono::duration<double, std::milli>(Clock::now() - plugged).count();
    state.SetIterationTime(took / 1000);
    ms.push_back(took);
    server.Stop();
    if (!WaitFor(link, false)) {
      state.SkipWithError("the unplug was not seen");
      return;
    }
  }
  watch.Stop();
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["worst_ms"] = ms.back();
}

void BM_HotplugEvents(benchmark::State& state) { Plugs(state, false); }
void BM_HotplugPolled(benchmark::State& state) { Plugs(state, true); }
BENCHMARK(BM_HotplugEvents)->Iterations(kPlugs)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HotplugPolled)->Iterations(kPlugs)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
