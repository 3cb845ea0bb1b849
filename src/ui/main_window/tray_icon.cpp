#include "ui/main_window/tray_icon.h"

#include <QAction>
#include <QFont>

#include "core/device/connection.h"
#include "core/lang/language.h"
#include "ui/common/texts.h"

namespace tarvolin::ui {

namespace {

struct TrayItem {
  int command;
  const char* textKey;
};
constexpr TrayItem kTrayMenu[] = {
    {kTrayCommandOpen, "MENU_11"},
    {kTrayCommandAbout, "MENU_22"},
    {kTrayCommandExit, "MENU_33"},
};

}  // namespace

QString TrayTooltip(const QString& text) {
  if (text.size() <= kTrayTipMaxChars) return text;
  int cut = kTrayTipMaxChars;
  if (text.at(cut - 1).isHighSurrogate()) --cut;
  return text.left(cut);
}

TrayIcon::TrayIcon(QString skinFolder, CommandHandler onCommand, QObject* parent)
    : QObject(parent), skinFolder_(std::move(skinFolder)), onCommand_(std::move(onCommand)) {
  for (const auto& item : kTrayMenu) {
    QAction* action = menu_.addAction(QString());
    action->setData(item.command);
    connect(action, &QAction::triggered, this, [this, c = item.command] { onCommand_(c); });
  }
  QFont bold = menu_.actions().first()->font();
  bold.setBold(true);
  menu_.actions().first()->setFont(bold);
  menu_.setDefaultAction(menu_.actions().first());
  connect(&menu_, &QMenu::aboutToShow, this, &TrayIcon::FillMenuTexts);
}

TrayIcon::~TrayIcon() { Remove(); }

bool TrayIcon::Available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

QIcon TrayIcon::IconFor(int id) const { return QIcon(skinFolder_ + QStringLiteral("icon%1.png").arg(id)); }

void TrayIcon::FillMenuTexts() {
  const int language = GetLanguageIndex();
  const auto actions = menu_.actions();
  for (std::size_t i = 0; i < std::size(kTrayMenu); ++i) {
    actions[static_cast<qsizetype>(i)]->setText(LangText(kTrayMenu[i].textKey, language));
  }
}

void TrayIcon::Create(const QString& tooltip) {
  if (icon_) return;
  icon_ = std::make_unique<QSystemTrayIcon>();
  FillMenuTexts();
  icon_->setContextMenu(&menu_);
  connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::DoubleClick) onCommand_(kTrayCommandOpen);
  });
  // A state set before the icon existed is shown now; otherwise the normal icon.
  if (state_.Shown() == 0) state_.Apply(kTrayModeNormal, 0);
  icon_->setIcon(IconFor(state_.Shown()));
  tooltip_.clear();
  SetTooltip(tooltip);
  icon_->show();
}

void TrayIcon::Remove() {
  if (!icon_) return;
  icon_->hide();
  icon_.reset();
  state_.Forget();
}

void TrayIcon::SetState(int mode, int icon) {
  const int show = state_.Apply(mode, icon);
  if (show != 0 && icon_) icon_->setIcon(IconFor(show));
}

void TrayIcon::ShowNotice(const QString& text) {
  lastNotice_ = text;
  if (icon_) icon_->showMessage(QString(), text, QSystemTrayIcon::NoIcon);
}

void TrayIcon::SetTooltip(const QString& text) {
  const QString cut = TrayTooltip(text);
  if (cut == tooltip_) return;
  tooltip_ = cut;
  if (icon_) icon_->setToolTip(tooltip_);
}

}  // namespace tarvolin::ui
