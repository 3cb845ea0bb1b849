/*
 * Searches the PATH for two known programs in a fixed order, so onboard wins when both are
 * installed, and launches the one found.
 */
#include "ui/key_editor/on_screen_keyboard.h"

#include <QStandardPaths>

#include "core/platform/process_launch.h"

namespace tarvolin {

QString FindOnScreenKeyboard() {
  for (const char* name : {"onboard", "florence"}) {
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!path.isEmpty()) return path;
  }
  return {};
}

bool StartOnScreenKeyboard() {
  const QString path = FindOnScreenKeyboard();
  return !path.isEmpty() && LaunchProgram(path.toStdString());
}

}  // namespace tarvolin
