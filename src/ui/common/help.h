#pragma once
// Help and web links. The help page is Help/index.html in the program folder; it
// holds the English and the Chinese text, and a Chinese run opens it at its
// Chinese part. A web link the skin does not name opens the help page too.
#include <QString>
#include <QUrl>

namespace tarvolin::ui {

QUrl HelpPageUrl(int languageIndex);
// What `link` opens: the link itself when it is http or https; otherwise (empty,
// or any other scheme) the help page, so a skin cannot make the program run a
// local command.
QUrl WebLinkTarget(const QString& link, int languageIndex);

}  // namespace tarvolin::ui
