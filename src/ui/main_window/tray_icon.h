#pragma once
// The notification-area icon: its picture follows the keyboard (Skins/icon128.png,
// icon141.png, icon142.png), its tooltip is "KEYBOARD_TRAY_DESC" cut to 127
// characters, and its menu offers open (bold, also the double-click), the three
// hardware profiles (the keyboard's checked; none without a keyboard), start with
// the desktop and the language (settings_menu.h), about and exit; texts, ticks and
// what can be chosen are set each time it opens. Where
// the desktop has no tray the icon is simply absent; the window then stays
// reachable through a second start.
#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>

#include <array>
#include <functional>
#include <memory>

#include "ui/main_window/settings_menu.h"
#include "ui/main_window/tray_state.h"

namespace tarvolin::ui {

inline constexpr int kTrayCommandOpen = 32771;
inline constexpr int kTrayCommandAbout = 32773;
inline constexpr int kTrayCommandExit = 32774;

// A tooltip as the tray takes it: at most 127 characters, never half a character.
QString TrayTooltip(const QString& text);

class TrayIcon : public QObject {
 public:
  using ChoicesQuery = std::function<MenuChoices()>;

  // The entries are the window's actions: a profile entry is the profile
  // button's, and does what its click does.
  TrayIcon(QString skinFolder, CommandActions& actions, ChoicesQuery choices, QObject* parent = nullptr);
  ~TrayIcon() override;

  // Shows the icon with its tooltip (the texts are looked up now).
  void Create(const QString& tooltip);
  void Remove();
  bool Created() const { return icon_ != nullptr; }
  // SetTrayIconState of the core; the platform is asked only when the picture changes.
  void SetState(int mode, int icon);
  int ShownIcon() const { return state_.Shown(); }
  void SetTooltip(const QString& text);
  QString Tooltip() const { return tooltip_; }
  // A passing message beside the icon; nothing without one. The last one shown is
  // kept for tests.
  void ShowNotice(const QString& text);
  QString LastNotice() const { return lastNotice_; }
  // The menu as it will show: texts looked up, the open item bold. Others may add
  // entries below its own.
  QMenu* Menu() { return &menu_; }
  void FillMenu();
  // Whether the desktop offers a tray at all.
  static bool Available();

 private:
  QIcon IconFor(int id) const;

  QString skinFolder_;
  CommandActions& actions_;
  ChoicesQuery choices_;
  TrayState state_;
  QString tooltip_;
  QString lastNotice_;
  QMenu menu_;
  QAction* open_ = nullptr;
  std::array<QAction*, 3> profiles_{};
  std::unique_ptr<SettingsEntries> settings_;
  QAction* about_ = nullptr;
  QAction* exit_ = nullptr;
  std::unique_ptr<QSystemTrayIcon> icon_;
};

}  // namespace tarvolin::ui
