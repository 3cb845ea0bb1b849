#pragma once
// A message posted by a control to its window: the number and the two parameters
// the window's handler looks at (the slider's position message, a list editor's
// selection message). Delivered through the window's event queue, so the handler
// runs after the control has finished its own work.
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

namespace tarvolin {

inline constexpr int kMsgSliderMoved = 0x28D1;

class SkinMessageEvent : public QEvent {
 public:
  SkinMessageEvent(int message, qintptr wParam, qintptr lParam)
      : QEvent(EventType()), message_(message), wParam_(wParam), lParam_(lParam) {}

  static QEvent::Type EventType() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
  }

  int Message() const { return message_; }
  qintptr WParam() const { return wParam_; }
  qintptr LParam() const { return lParam_; }

 private:
  int message_;
  qintptr wParam_;
  qintptr lParam_;
};

// Posts the message to target, if there is one.
inline void PostSkinMessage(QObject* target, int message, qintptr wParam, qintptr lParam) {
  if (target) QCoreApplication::postEvent(target, new SkinMessageEvent(message, wParam, lParam));
}

}  // namespace tarvolin
