#pragma once
// The main window's commands as actions: one QAction per command, shared by the
// window's buttons, its menus and the tray menu, so that a command is enabled or
// checked in one place and every way to it does the same. The numbers are the
// control ids and menu commands the skin and the language files use; a command
// with two numbers (Exit in the file menu, About in the window menu) has one action.
#include <QObject>

#include <functional>
#include <map>

class QAbstractButton;
class QAction;

namespace tarvolin::ui {

// The number whose action stands for `command`.
int CanonicalCommand(int command);

class CommandActions : public QObject {
 public:
  using Handler = std::function<void(int command)>;
  explicit CommandActions(Handler handler, QObject* parent = nullptr);

  // The command's action, made at first use: its data is the command's number,
  // and triggering it runs the handler with that number.
  QAction* Action(int command);
  // A button that triggers `command` when clicked, enabled exactly while the
  // action is; the action keeps the button's state until told otherwise.
  void Bind(QAbstractButton& button, int command);
  void SetEnabled(int command, bool enabled);

 private:
  Handler handler_;
  std::map<int, QAction*> actions_;
};

}  // namespace tarvolin::ui
