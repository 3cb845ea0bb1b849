#include "ui/main_window/system_menu.h"

#include <QMenu>

#include "ui/common/control_ids.h"
#include "ui/common/texts.h"
#include "widgets/skin_style.h"

namespace tarvolin::ui {

QMenu* PopUpSystemMenu(QWidget* window, QPoint globalPos, int languageIndex, std::function<void(int)> command) {
  auto* menu = new QMenu(window);
  menu->setStyleSheet(SkinMenuStyleSheet());
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->addAction(LangText(kSystemMenuAboutKey, languageIndex), window,
                  [command = std::move(command)] { command(kSysCmdAbout); });
  menu->popup(globalPos);
  return menu;
}

}  // namespace tarvolin::ui
