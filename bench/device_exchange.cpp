// Exchanges per second through the whole device stack (protocol, link, backend,
// virtual keyboard) beside a bare 64-byte ping-pong over a Unix socket measured in
// the same run; and the time of a full connection sequence at 1 kHz USB polling
// beside its floor of 2 ms (one poll out, one poll in) per exchange.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "core/common/core_events.h"
#include "core/device/connection.h"
#include "core/device/device_link.h"
#include "core/platform/unique_fd.h"
#include "vkbd/emulate_backend.h"
#include "vkbd/vkbd_server.h"

namespace {

using Clock = std::chrono::steady_clock;
using tarvolin::DeviceLink;

constexpr double kFloorMsPerExchange = 2.0;

// 64-byte round trips over a socket pair with an echoing thread.
class SocketPingPong {
 public:
  SocketPingPong() {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0) {
      near_.Reset(fds[0]);
      far_.Reset(fds[1]);
    }
    echo_ = std::thread([this] {
      std::array<char, 64> buf{};
      while (ReadAll(far_.Get(), buf) && WriteAll(far_.Get(), buf)) {
      }
    });
  }
  ~SocketPingPong() {
    near_.Reset();  // the echo thread sees end of file
    echo_.join();
  }
  bool RoundTrip() {
    std::array<char, 64> buf{};
    return WriteAll(near_.Get(), buf) && ReadAll(near_.Get(), buf);
  }

 private:
  static bool ReadAll(int fd, std::array<char, 64>& buf) {
    std::size_t got = 0;
    while (got < buf.size()) {
      const ssize_t n = ::read(fd, buf.data() + got, buf.size() - got);
      if (n <= 0) return false;
      got += static_cast<std::size_t>(n);
    }
    return true;
  }
  static bool WriteAll(int fd, const std::array<char, 64>& buf) {
    return ::write(fd, buf.data(), buf.size()) == static_cast<ssize_t>(buf.size());
  }
  tarvolin::UniqueFd near_;
  tarvolin::UniqueFd far_;
  std::thread echo_;
};

std::string SocketPath() {
  return "/tmp/tarvolin-bench-" + std::to_string(::getpid()) + ".sock";
}

// Exchanges through the stack, then as many bare round trips; per-exchange times
// and their ratio as counters.
void RunExchanges(benchmark::State& state, DeviceLink& link) {
  tarvolin::CoreEvents events;
  link.SetStartQuiet(true);
  if (!tarvolin::ConnectOnce(link, events)) {
    state.SkipWithError("no keyboard");
    return;
  }
  const auto start = Clock::now();
  for (auto _ : state) {
    if (tarvolin::DevTest(link) != tarvolin::DEV_OK) {
      state.SkipWithError("exchange failed");
      return;
    }
  }
  const double exchangeUs =
      std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
      static_cast<double>(state.iterations());
  SocketPingPong ping;
  const auto pingStart = Clock::now();
  for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
    if (!ping.RoundTrip()) {
      state.SkipWithError("socket ping-pong failed");
      return;
    }
  }
  const double socketUs =
      std::chrono::duration<double, std::micro>(Clock::now() - pingStart).count() /
      static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
  state.counters["exchange_us"] = exchangeUs;
  state.counters["socket_rtt_us"] = socketUs;
  state.counters["ratio"] = socketUs > 0 ? exchangeUs / socketUs : 0;
}

void BM_ExchangeInProcess(benchmark::State& state) {
  DeviceLink link(tarvolin::vkbd::MakeEmulateBackend(tarvolin::vkbd::MakeMemoryKeyboard()));
  RunExchanges(state, link);
}
BENCHMARK(BM_ExchangeInProcess)->Unit(benchmark::kMicrosecond);

void BM_ExchangeOverSocket(benchmark::State& state) {
  tarvolin::vkbd::VkbdServer server(tarvolin::vkbd::MakeMemoryKeyboard());
  std::string error;
  const std::string path = SocketPath();
  if (!server.Start(path, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto backend = tarvolin::MakeHidBackend("vkbd:" + path, &error);
  if (!backend) {
    state.SkipWithError(error.c_str());
    return;
  }
  DeviceLink link(std::move(backend));
  RunExchanges(state, link);
  link.SetCommandChannel(nullptr);
  server.Stop();
}
BENCHMARK(BM_ExchangeOverSocket)->Unit(benchmark::kMicrosecond);

// The connection handler's whole sequence (factory page and information block)
// with replies modelled on 1 kHz polling.
void BM_ConnectionSequence(benchmark::State& state) {
  auto keyboard = tarvolin::vkbd::MakeMemoryKeyboard();
  keyboard->SetLatency(std::chrono::microseconds(1000));
  tarvolin::CoreEvents events;
  std::uint64_t frames = 0;
  for (auto _ : state) {
    DeviceLink link(tarvolin::vkbd::MakeEmulateBackend(keyboard));
    link.SetStartQuiet(true);
    const std::uint64_t before = keyboard->FramesReceived();
    if (!tarvolin::ConnectOnce(link, events)) {
      state.SkipWithError("no keyboard");
      return;
    }
    frames = keyboard->FramesReceived() - before;
  }
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["floor_ms"] = kFloorMsPerExchange * static_cast<double>(frames);
}
BENCHMARK(BM_ConnectionSequence)->Unit(benchmark::kMillisecond);

}  // namespace
