#include "ui/shell/ui_thread.h"

#include <QThread>

namespace tarvolin::ui {

UiThread::UiThread(QObject* context) : context_(context), shared_(std::make_shared<Shared>()) {}

UiThread::~UiThread() { Close(); }

bool UiThread::OnUiThread() const { return context_ && QThread::currentThread() == context_->thread(); }

void UiThread::Post(std::function<void()> call) {
  if (!context_) return;
  auto shared = shared_;
  QMetaObject::invokeMethod(
      context_.data(),
      [shared, call = std::move(call)] {
        {
          std::lock_guard lock(shared->mutex);
          if (shared->closed) return;
        }
        call();
      },
      Qt::QueuedConnection);
}

bool UiThread::Send(std::function<void()> call) {
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->closed || !context_) return false;
  }
  if (OnUiThread()) {
    call();
    return true;
  }
  // The flag lives as long as either side needs it; the call itself runs only
  // while the sender still waits (closed is set on this thread, before letting go).
  auto ran = std::make_shared<bool>(false);
  auto shared = shared_;
  QMetaObject::invokeMethod(
      context_.data(),
      [shared, call, ran] {
        {
          std::lock_guard lock(shared->mutex);
          if (shared->closed) return;
        }
        call();
        std::lock_guard lock(shared->mutex);
        *ran = true;
        shared->done.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock lock(shared_->mutex);
  shared_->done.wait(lock, [&] { return *ran || shared_->closed; });
  return *ran;
}

void UiThread::Close() {
  std::lock_guard lock(shared_->mutex);
  shared_->closed = true;
  shared_->done.notify_all();
}

}  // namespace tarvolin::ui
