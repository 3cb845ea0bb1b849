/*
 * Hands a URL to the desktop and, when that is refused, shows its address in a message.
 */
#include "ui/dialogs/browser_open.h"

#include <QDesktopServices>

#include "core/lang/language.h"
#include "core/lang/safe_format.h"
#include "ui/common/texts.h"
#include "ui/dialogs/prompts.h"

namespace tarvolin::ui {

bool OpenInBrowser(QWidget* owner, const QUrl& url, int languageIndex) {
  if (QDesktopServices::openUrl(url)) return true;
  // PreferLocalFile shows a file: URL as a plain path instead of a URL.
  const std::string address = url.toDisplayString(QUrl::PreferLocalFile).toStdString();
  ActivePrompts().Message(owner, "LINK_NO_BROWSER",
                          Q(FormatWithString(LoadLangText("LINK_NO_BROWSER", languageIndex), address)));
  return false;
}

}  // namespace tarvolin::ui
