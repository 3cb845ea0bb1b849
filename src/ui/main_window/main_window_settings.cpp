// The program's own settings as the tray and window menus offer them: start with
// the desktop and the language; and the links the window opens.
#include "core/lang/language.h"
#include "core/lang/safe_format.h"
#include "core/platform/app_paths.h"
#include "core/platform/autostart_entry.h"
#include "ui/common/texts.h"
#include "ui/dialogs/browser_open.h"
#include "ui/main_window/main_window.h"

namespace tarvolin::ui {

MenuChoices MainWindow::CurrentChoices() const {
  MenuChoices now;
  // The tray asks while the window is still being made, before the session is given.
  if (session_ && session_->Connected()) now.activeProfile = session_->ActiveProfile();
  now.autostart = AutostartEnabled(AutostartPlacesFor(GetAppPaths().configFolder));
  now.language = GetLanguageIndex();
  return now;
}

void MainWindow::ToggleAutostart() {
  const AutostartPlaces places = AutostartPlacesFor(GetAppPaths().configFolder);
  if (SetAutostart(places, !AutostartEnabled(places), GetAppPaths().modulePath)) return;
  MessageBox("AUTOSTART_FAILED", FormatWithString(LoadLangText("AUTOSTART_FAILED", GetLanguageIndex()), places.userFile));
}

void MainWindow::ChooseLanguage(int languageIndex) {
  if (languageIndex == GetLanguageIndex()) return;
  // Stored first, so that every text looked up from now on is in the new language.
  SetLanguageId(LanguageIds[static_cast<std::size_t>(languageIndex)]);
  NotifyLanguage(*this, languageIndex);
}

void MainWindow::OpenLink(const QUrl& url) { OpenInBrowser(isVisible() ? this : nullptr, url, GetLanguageIndex()); }

}  // namespace tarvolin::ui
