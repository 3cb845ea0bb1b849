#pragma once
// Later starts of the program reach this copy through the single-instance socket;
// each waiting message is handled from the Qt event loop on the user-interface
// thread, and its sender gets the answer after the handling.
#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace tarvolin {
class AppSession;
class CoreEvents;
}  // namespace tarvolin

namespace tarvolin::ui {

class InstanceServer : public QObject {
 public:
  // Nothing is served when the session does not listen (another copy holds the instance).
  InstanceServer(AppSession& session, CoreEvents& events, QObject* parent = nullptr);
  // After the exit sequence released the instance.
  void Stop();

 private:
  AppSession& session_;
  CoreEvents& events_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace tarvolin::ui
