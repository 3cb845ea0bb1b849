// The main window's file menu: configuration files in and out (the binary
// "*.tvl" and the JSON form), one profile at a time, the factory reset and the
// key sheet. Everything that replaces what the keyboard holds goes through the
// session, which keeps a whole-keyboard backup first; the result, done or not,
// is said with the backup's name.
#include <QCursor>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

#include "core/keys/key_assignment.h"
#include "core/lang/language.h"
#include "core/lang/safe_format.h"
#include "ui/common/control_ids.h"
#include "ui/common/texts.h"
#include "ui/dialogs/prompts.h"
#include "ui/lighting/lighting_panel.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/settings_menu.h"
#include "widgets/skin_style.h"

namespace tarvolin::ui {

namespace {

// The sheet is drawn in CSS pixels; printed pages need no more detail than this.
constexpr double kSheetUnitsPerInch = 96;
constexpr int kMaxPrintDpi = 300;

QString ProfileText(const char* key, int profile, int language) {
  return Q(FormatWithString(LoadLangText(key, language), std::to_string(profile + 1)));
}

}  // namespace

void MainWindow::PopUpFileMenu() {
  const int language = GetLanguageIndex();
  const int active = session_->ActiveProfile();
  QMenu menu(this);
  menu.setStyleSheet(SkinMenuStyleSheet());  // its submenus take it too
  const auto add = [this](QMenu& to, const QString& text, int command) {
    QAction* action = actions_->Action(command);
    action->setText(text);
    to.addAction(action);
    return action;
  };
  AddHistoryEntries(menu, language);
  menu.addSeparator();
  add(menu, LangText("MENU_1", language), kCmdImport);
  QMenu* into = menu.addMenu(LangText("MENU_IMPORT_PROFILE", language));
  into->setEnabled(active >= 0);
  for (int p = 0; p < kHardwareProfileCount; ++p) {
    add(*into, ProfileText("MENU_FILE_PROFILE", p, language), kCmdImportProfile + p);
  }
  add(menu, LangText("MENU_2", language), kCmdExport);
  QMenu* copy = menu.addMenu(LangText("MENU_COPY_PROFILE", language));
  copy->setEnabled(active >= 0);
  for (int p = 0; p < kHardwareProfileCount; ++p) {
    add(*copy, ProfileText("MENU_PROFILE_N", p, language), kCmdCopyProfile + p)->setEnabled(p != active);
  }
  QMenu* sheet = menu.addMenu(LangText("MENU_PRINT_SHEET", language));
  add(*sheet, LangText("MENU_SAVE_SHEET", language), kCmdSaveSheet);
  add(*sheet, LangText("MENU_PRINT", language), kCmdPrintSheet);
  add(menu, LangText("MENU_FACTORY_RESET", language), kCmdFactoryReset);
  menu.addSeparator();
  // The program's own settings, between the keyboard's commands and the program's.
  SettingsEntries settings(menu, *actions_);
  settings.Refresh(CurrentChoices(), language);
  menu.addSeparator();
  const struct {
    int command;
    const char* textKey;
  } items[] = {{kCmdReload, "MENU_6"}, {kCmdUpdate, "MENU_5"}, {kCmdAbout, "MENU_3"}, {kCmdExit2, "MENU_4"}};
  for (const auto& item : items) add(menu, LangText(item.textKey, language), item.command);
  menu.exec(QCursor::pos());
}

void MainWindow::AfterPendingEdits(const char* questionKey, std::function<void()> then) {
  if (session_->HasPendingEdits() && AskYesNo(questionKey, LoadLangText(questionKey, GetLanguageIndex()))) {
    Request(session_->Apply(), [then = std::move(then)](const SessionResult&) { then(); });
    return;
  }
  then();
}

void MainWindow::RequestAndSay(SessionRequestId id) {
  // A failure is said by OnResult; a success here.
  Request(id, [this](const SessionResult& result) { SayResult(result); });
}

void MainWindow::ImportFile() {
  const QString path = ActivePrompts().ChooseOpenFile(this);
  if (path.isEmpty()) return;
  // An import replaces all three profiles: edits not applied yet are asked about
  // as a profile switch asks, applied first or dropped with the rest.
  AfterPendingEdits("MAIN_PROMPT_IMPORT_PENDING",
                    [this, file = path.toStdString()] { RequestAndSay(session_->Import(file)); });
}

void MainWindow::ExportFile() {
  const QString path = ActivePrompts().ChooseSaveFile(this);
  if (path.isEmpty()) return;
  // A backup the user believes written must exist: the result says where it went, or why not.
  RequestAndSay(session_->Export(path.toStdString()));
}

void MainWindow::ImportProfile(int fileProfile) {
  const int target = session_->ActiveProfile();
  if (target < 0) return;
  const QString path = ActivePrompts().ChooseOpenFile(this);
  if (path.isEmpty()) return;
  AfterPendingEdits("MAIN_PROMPT_CHANGE_PENDING", [this, file = path.toStdString(), fileProfile, target] {
    RequestAndSay(session_->ImportProfile(file, fileProfile, target));
  });
}

void MainWindow::CopyProfileTo(int profile) {
  const int from = session_->ActiveProfile();
  if (from < 0 || from == profile) return;
  const int language = GetLanguageIndex();
  if (!AskYesNo("MAIN_PROMPT_COPY_PROFILE", ProfileText("MAIN_PROMPT_COPY_PROFILE", profile, language).toStdString())) {
    return;
  }
  AfterPendingEdits("MAIN_PROMPT_CHANGE_PENDING",
                    [this, from, profile] { RequestAndSay(session_->CopyProfile(from, profile)); });
}

void MainWindow::FactoryReset() {
  if (!AskYesNo("MAIN_PROMPT_FACTORY_RESET", LoadLangText("MAIN_PROMPT_FACTORY_RESET", GetLanguageIndex()))) return;
  // The lighting changed too: the panel reads it again.
  Request(session_->FactoryReset(), [this](const SessionResult& result) {
    SayResult(result);
    lighting_->ReadAll();
  });
}

void MainWindow::SaveKeySheet() {
  const QString path = ActivePrompts().ChooseSaveFile(this, Prompts::FileKind::kKeySheet);
  if (path.isEmpty()) return;
  RequestAndSay(session_->WriteKeySheet(path.toStdString(), GetLanguageIndex()));
}

void MainWindow::PrintKeySheet() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setDocName(LangText("MENU_PRINT_SHEET", GetLanguageIndex()));
  if (!ActivePrompts().SetUpPrinter(this, printer)) return;
  // The pages the PDF has, drawn by the same code, fitted to the printer's page.
  const double scale = std::min(printer.resolution(), kMaxPrintDpi) / kSheetUnitsPerInch;
  const auto pictures = session_->KeySheetPictures(GetLanguageIndex(), scale);
  QPainter painter;
  if (pictures.empty() || !painter.begin(&printer)) {
    Say("SHEET_PRINT_FAILED");
    return;
  }
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    if (i > 0) printer.newPage();
    const SheetPicture& page = pictures[i];
    const QImage image(page.pixels.data(), page.width, page.height, page.stride, QImage::Format_ARGB32_Premultiplied);
    const QRect area = painter.viewport();
    const QSize size = image.size().scaled(area.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(area.topLeft(), size), image);
  }
  painter.end();
  Say("SHEET_PRINT_DONE");
}

}  // namespace tarvolin::ui
