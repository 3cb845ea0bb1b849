/*
 * Builds the address of the local help page and decides whether a web link is opened itself or
 * replaced by that page.
 */
#include "ui/common/help.h"

#include "core/platform/app_paths.h"

namespace tarvolin::ui {

namespace {
constexpr int kChineseIndex = 1;
}

QUrl HelpPageUrl(int languageIndex) {
  // The parts are joined as they stand, so helpFolder has to end in a separator.
  QUrl url = QUrl::fromLocalFile(QString::fromStdString(GetAppPaths().helpFolder) + QStringLiteral("index.html"));
  if (languageIndex == kChineseIndex) url.setFragment(QStringLiteral("zh"));
  return url;
}

QUrl WebLinkTarget(const QString& link, int languageIndex) {
  const QUrl url(link.trimmed());
  const QString scheme = url.scheme().toLower();
  // A link written without a scheme, such as "example.org", also ends at the help page.
  if (!url.isValid() || !(scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
    return HelpPageUrl(languageIndex);
  }
  return url;
}

}  // namespace tarvolin::ui
