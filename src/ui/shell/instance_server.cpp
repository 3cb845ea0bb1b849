#include "ui/shell/instance_server.h"

#include "core/app/app_session.h"

namespace tarvolin::ui {

InstanceServer::InstanceServer(AppSession& session, CoreEvents& events, QObject* parent)
    : QObject(parent), session_(session), events_(events) {
  if (!session_.Serving()) return;
  notifier_ = std::make_unique<QSocketNotifier>(session_.ServeFd(), QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
    // The message may end the run (exit): the notifier must not fire on a closed fd.
    if (session_.Serving()) session_.ServeOne(events_);
    if (!session_.Serving()) Stop();
  });
}

void InstanceServer::Stop() {
  if (notifier_) notifier_->setEnabled(false);
  notifier_.reset();
}

}  // namespace tarvolin::ui
