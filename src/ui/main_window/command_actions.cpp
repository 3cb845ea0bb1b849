/*
 * Creates one shared action per canonical command on demand, and ties buttons to it: clicks
 * trigger the action, and its changes set the button's enabled state.
 */
#include "ui/main_window/command_actions.h"

#include <QAbstractButton>
#include <QAction>

#include "ui/common/control_ids.h"

namespace tarvolin::ui {

int CanonicalCommand(int command) {
  switch (command) {
    case kCmdExit2: return kCmdExit;
    case kSysCmdAbout: return kCmdAbout;
    default: return command;
  }
}

CommandActions::CommandActions(Handler handler, QObject* parent) : QObject(parent), handler_(std::move(handler)) {}

QAction* CommandActions::Action(int command) {
  const int id = CanonicalCommand(command);
  // A reference into the map: a new id inserts a null pointer, which the assignment below
  // replaces.
  QAction*& action = actions_[id];
  if (!action) {
    action = new QAction(this);
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { handler_(id); });
  }
  return action;
}

void CommandActions::Bind(QAbstractButton& button, int command) {
  QAction* action = Action(command);
  // The button's state overwrites the action's, so with several buttons on one command the last
  // one bound decides.
  action->setEnabled(button.isEnabled());
  connect(&button, &QAbstractButton::clicked, action, &QAction::trigger);
  connect(action, &QAction::changed, &button, [&button, action] { button.setEnabled(action->isEnabled()); });
}

void CommandActions::SetEnabled(int command, bool enabled) { Action(command)->setEnabled(enabled); }

}  // namespace tarvolin::ui
