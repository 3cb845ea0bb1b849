#pragma once
// Calls from the core's threads (presence watch, consumer listener, icon worker)
// into the user-interface thread. Post queues a call and returns; Send queues it
// and waits until it has run, as a window message that is sent rather than
// posted. A call made on the user-interface thread itself runs at once. After
// Close nothing queued runs any more and every waiting sender is let go, so a
// core thread blocked in Send never holds up the end of the program.
#include <QObject>
#include <QPointer>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace tarvolin::ui {

class UiThread {
 public:
  // `context` lives on the user-interface thread; calls run in its thread and are
  // dropped when it is destroyed.
  explicit UiThread(QObject* context);
  ~UiThread();
  UiThread(const UiThread&) = delete;
  UiThread& operator=(const UiThread&) = delete;

  void Post(std::function<void()> call);
  // True when the call ran; false when it was dropped by Close.
  bool Send(std::function<void()> call);
  // On the user-interface thread: nothing runs from now on.
  void Close();
  bool OnUiThread() const;

 private:
  struct Shared {
    std::mutex mutex;
    std::condition_variable done;
    bool closed = false;
  };
  QPointer<QObject> context_;
  std::shared_ptr<Shared> shared_;
};

}  // namespace tarvolin::ui
