#pragma once
// Opening the help page or a web address in the desktop's browser. Where nothing
// can open it (no browser, no desktop to ask), a message says so and gives the
// address, so that the user can open it by hand.
#include <QUrl>

class QWidget;

namespace tarvolin::ui {

// True when the desktop took the address.
bool OpenInBrowser(QWidget* owner, const QUrl& url, int languageIndex);

}  // namespace tarvolin::ui
