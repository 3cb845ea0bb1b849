/*
 * Follows this process's login session on the system bus and turns logind's signals into events
 * for SessionAway. The constructor finds the session's object path and subscribes to it; the slots
 * then run from the Qt event loop.
 */
#include "ui/shell/session_watch.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>

#include <unistd.h>

namespace tarvolin::ui {

namespace {

constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kManagerPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";
constexpr const char* kSession = "org.freedesktop.login1.Session";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";

}  // namespace

SessionWatch::SessionWatch(SessionAway& away, QObject* parent) : QObject(parent), away_(away) {
  QDBusConnection bus = QDBusConnection::systemBus();
  // Each step needs the one before it. Without a system bus, logind or a session for this process,
  // the constructor returns early and no event will arrive.
  if (!bus.isConnected()) return;
  QDBusInterface manager(kLogind, kManagerPath, kManager, bus);
  if (!manager.isValid()) return;
  const QDBusReply<QDBusObjectPath> session =
      manager.call(QStringLiteral("GetSessionByPID"), static_cast<quint32>(::getpid()));
  if (!session.isValid()) return;
  const QString path = session.value().path();
  // The chain stops at the first failed subscription, so the result is true only when all three
  // were made.
  registered_ = bus.connect(kLogind, path, kSession, QStringLiteral("Lock"), this, SLOT(OnLock())) &&
                bus.connect(kLogind, path, kSession, QStringLiteral("Unlock"), this, SLOT(OnUnlock())) &&
                bus.connect(kLogind, path, kProperties, QStringLiteral("PropertiesChanged"), this,
                            SLOT(OnPropertiesChanged(QString, QVariantMap, QStringList)));
}

void SessionWatch::OnLock() { away_.Handle(SessionEvent::kLock); }

void SessionWatch::OnUnlock() { away_.Handle(SessionEvent::kUnlock); }

void SessionWatch::OnPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                       const QStringList& /*invalidated*/) {
  // PropertiesChanged is shared by every interface of the object; only the session's own
  // properties count here.
  if (interface != QLatin1String(kSession)) return;
  const auto active = changed.find(QStringLiteral("Active"));
  // Other properties change too, and without a new value for Active there is nothing to report.
  if (active == changed.end()) return;
  // Active turns false when the user switches to another session on the same seat, and true on the
  // return.
  away_.Handle(active->toBool() ? SessionEvent::kConsoleConnect : SessionEvent::kConsoleDisconnect);
}

}  // namespace tarvolin::ui
