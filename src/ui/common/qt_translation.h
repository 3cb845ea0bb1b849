#pragma once
// Qt's own texts (the file and colour dialogs, its standard buttons and menus) in
// the program's language, from Qt's translation files (Debian's
// qt6-translations-l10n, in Qt's translations folder).
namespace tarvolin::ui {

// Installs Qt's translation for the language, replacing the one installed before;
// English needs none. False when none is installed (English, or the file is
// missing: Qt then speaks English, as before).
bool UseQtTranslation(int languageIndex);

}  // namespace tarvolin::ui
