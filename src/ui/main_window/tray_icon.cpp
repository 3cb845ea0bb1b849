/*
 * Runs the notification-area icon and its menu. The menu is built once in the constructor from the
 * shared actions and filled again at each aboutToShow, with ticks taken from the choices_ query.
 * The icon itself comes and goes with Create and Remove; picture changes pass through state_,
 * which records them even while no icon exists.
 */
#include "ui/main_window/tray_icon.h"

#include <QAction>
#include <QFont>

#include "core/common/core_events.h"
#include "core/lang/language.h"
#include "ui/common/control_ids.h"
#include "ui/common/texts.h"
#include "widgets/skin_style.h"

namespace tarvolin::ui {

namespace {

// Texts, commands and the activeProfile number share one index, so both lists must keep the same
// order.
constexpr const char* kProfileTexts[] = {"PROFILE_1", "PROFILE_2", "PROFILE_3"};
constexpr int kProfileCommands[] = {kIdProfile1, kIdProfile2, kIdProfile3};

}  // namespace

QString TrayTooltip(const QString& text) {
  if (text.size() <= kTrayTipMaxChars) return text;
  int cut = kTrayTipMaxChars;
  // With a high surrogate at index 126, cutting at 127 would split its pair, so the cut moves to
  // 126.
  if (text.at(cut - 1).isHighSurrogate()) --cut;
  return text.left(cut);
}

TrayIcon::TrayIcon(QString skinFolder, CommandActions& actions, ChoicesQuery choices, QObject* parent)
    : QObject(parent), skinFolder_(std::move(skinFolder)), actions_(actions), choices_(std::move(choices)) {
  menu_.setStyleSheet(SkinMenuStyleSheet());
  const auto add = [this](int command) {
    QAction* action = actions_.Action(command);
    menu_.addAction(action);
    return action;
  };
  open_ = add(kTrayCommandOpen);
  QFont bold = open_->font();
  bold.setBold(true);
  open_->setFont(bold);
  menu_.setDefaultAction(open_);
  menu_.addSeparator();
  for (std::size_t p = 0; p < profiles_.size(); ++p) {
    profiles_[p] = add(kProfileCommands[p]);
    profiles_[p]->setCheckable(true);
  }
  menu_.addSeparator();
  settings_ = std::make_unique<SettingsEntries>(menu_, actions_);
  menu_.addSeparator();
  about_ = add(kTrayCommandAbout);
  exit_ = add(kTrayCommandExit);
  // Calls choices_ at once, so the query has to work before this constructor returns.
  FillMenu();
  connect(&menu_, &QMenu::aboutToShow, this, &TrayIcon::FillMenu);
}

TrayIcon::~TrayIcon() { Remove(); }

bool TrayIcon::Available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

QIcon TrayIcon::IconFor(int id) const { return QIcon(skinFolder_ + QStringLiteral("icon%1.png").arg(id)); }

void TrayIcon::FillMenu() {
  const int language = GetLanguageIndex();
  const MenuChoices now = choices_();
  open_->setText(LangText("MENU_11", language));
  for (std::size_t p = 0; p < profiles_.size(); ++p) {
    profiles_[p]->setText(LangText(kProfileTexts[p], language));
    // An activeProfile of -1 equals no index and so clears each tick.
    profiles_[p]->setChecked(now.activeProfile == static_cast<int>(p));
  }
  settings_->Refresh(now, language);
  about_->setText(LangText("MENU_22", language));
  exit_->setText(LangText("MENU_33", language));
}

void TrayIcon::Create(const QString& tooltip) {
  if (icon_) return;
  icon_ = std::make_unique<QSystemTrayIcon>();
  FillMenu();
  icon_->setContextMenu(&menu_);
  connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::DoubleClick) open_->trigger();
  });
  // A state set before the icon existed is shown now; otherwise the normal icon.
  if (state_.Shown() == 0) state_.Apply(kTrayModeNormal, 0);
  icon_->setIcon(IconFor(state_.Shown()));
  // A new icon has no tooltip yet; text kept from an earlier icon would make SetTooltip return
  // early when given the same words.
  tooltip_.clear();
  SetTooltip(tooltip);
  icon_->show();
}

void TrayIcon::Remove() {
  if (!icon_) return;
  icon_->hide();
  icon_.reset();
  // Clears the shown picture but keeps the normal one, so a later Create with no SetState between
  // starts normal even if an alert was showing.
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
