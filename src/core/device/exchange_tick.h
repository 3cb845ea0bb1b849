#pragma once
// A long upload blocks the thread that runs it, and with it whatever that thread
// would otherwise draw. While an ExchangeTick lives, every exchange with the
// keyboard made on the thread that created it calls its function once the
// report is through, so that thread can keep a busy picture moving between the
// reports. Exchanges of other threads never see it. Ticks nest: the innermost
// one is called.
#include <functional>

namespace tarvolin {

class ExchangeTick {
 public:
  explicit ExchangeTick(std::function<void()> tick);
  ~ExchangeTick();
  ExchangeTick(const ExchangeTick&) = delete;
  ExchangeTick& operator=(const ExchangeTick&) = delete;

  // Called by the exchange primitives after each report on the calling thread.
  static void Notify();

 private:
  std::function<void()> tick_;
  ExchangeTick* outer_;
};

}  // namespace tarvolin
