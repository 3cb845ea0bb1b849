#pragma once
// Session notifications from logind over the system bus: Lock and Unlock of this
// process's session, and its Active property (another seat user took the console,
// or gave it back). Without a system bus or logind nothing is registered.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "ui/shell/session_away.h"

namespace tarvolin::ui {

class SessionWatch : public QObject {
  Q_OBJECT

 public:
  explicit SessionWatch(SessionAway& away, QObject* parent = nullptr);
  // Whether logind answered and the signals are connected.
  bool Registered() const { return registered_; }

 private slots:
  void OnLock();
  void OnUnlock();
  void OnPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

 private:
  SessionAway& away_;
  bool registered_ = false;
};

}  // namespace tarvolin::ui
