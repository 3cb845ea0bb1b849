/*
 * Keeps a per-thread stack of callbacks linked through outer_; ticks must be destroyed in reverse
 * order of creation, on their own thread.
 */
#include "core/device/exchange_tick.h"

#include <utility>

namespace tarvolin {

namespace {
thread_local ExchangeTick* t_current = nullptr;
}  // namespace

ExchangeTick::ExchangeTick(std::function<void()> tick) : tick_(std::move(tick)), outer_(t_current) {
  t_current = this;
}

ExchangeTick::~ExchangeTick() { t_current = outer_; }

void ExchangeTick::Notify() {
  if (t_current && t_current->tick_) t_current->tick_();
}

}  // namespace tarvolin
