/*
 * Builds a one-entry menu that frees itself on closing. The about action is only lent, since
 * addAction takes no ownership, and outlives the menu.
 */
#include "ui/main_window/system_menu.h"

#include <QMenu>

#include "ui/common/texts.h"
#include "widgets/skin_style.h"

namespace tarvolin::ui {

QMenu* PopUpSystemMenu(QWidget* window, QPoint globalPos, int languageIndex, QAction& about) {
  auto* menu = new QMenu(window);
  menu->setStyleSheet(SkinMenuStyleSheet());
  menu->setAttribute(Qt::WA_DeleteOnClose);
  about.setText(LangText(kSystemMenuAboutKey, languageIndex));
  menu->addAction(&about);
  menu->popup(globalPos);
  return menu;
}

}  // namespace tarvolin::ui
