/*
 * Swaps the translator for Qt's own texts, keeping at most one installed at a time.
 */
#include "ui/common/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <cstdint>
#include <utility>

#include "core/lang/language.h"

namespace tarvolin::ui {

namespace {

// Qt's file suffix by language identifier; English is Qt's own language.
constexpr std::pair<std::uint32_t, const char*> kQtLocales[] = {{2052, "zh_CN"}};

// The translator is a child of the application object; the QPointer turns null when either that
// parent or the code below deletes it.
QPointer<QTranslator> installed;

}  // namespace

bool UseQtTranslation(int languageIndex) {
  if (installed) {
    QCoreApplication::removeTranslator(installed);
    delete installed;
  }
  // An index out of range is treated as language 0.
  const bool known = languageIndex >= 0 && languageIndex < static_cast<int>(LanguageIds.size());
  const std::uint32_t id = LanguageIds[known ? static_cast<std::size_t>(languageIndex) : 0];
  for (const auto& [languageId, locale] : kQtLocales) {
    if (languageId != id) continue;
    auto* translator = new QTranslator(QCoreApplication::instance());
    // The old translator is gone by now, so a failed load leaves Qt with its built-in texts.
    if (!translator->load(QStringLiteral("qtbase_") + QLatin1String(locale),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
      delete translator;
      return false;
    }
    installed = translator;
    return true;
  }
  return false;
}

}  // namespace tarvolin::ui
