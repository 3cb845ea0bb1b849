#include "ui/common/help.h"

#include <QDesktopServices>

#include "core/platform/app_paths.h"

namespace tarvolin::ui {

namespace {
constexpr int kChineseIndex = 1;
}

QUrl HelpPageUrl(int languageIndex) {
  QUrl url = QUrl::fromLocalFile(QString::fromStdString(GetAppPaths().helpFolder) + QStringLiteral("index.html"));
  if (languageIndex == kChineseIndex) url.setFragment(QStringLiteral("zh"));
  return url;
}

void OpenHelp(int languageIndex) { QDesktopServices::openUrl(HelpPageUrl(languageIndex)); }

void OpenWebLink(const QString& link, int languageIndex) {
  const QUrl url(link.trimmed());
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || !(scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
    OpenHelp(languageIndex);
    return;
  }
  QDesktopServices::openUrl(url);
}

}  // namespace tarvolin::ui
