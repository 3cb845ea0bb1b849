#include "ui/dialogs/update_dialog.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include "core/lang/language.h"
#include "core/platform/process_launch.h"
#include "ui/common/control_ids.h"
#include "ui/common/texts.h"
#include "widgets/skin_layout.h"

namespace tarvolin::ui {

namespace {

const DialogSheets kSheets = {QStringLiteral("update_normal.jpg"), QStringLiteral("update_over.jpg"), {}, {}};

// The updater may be run by us: a regular file (or a link to one) with execute
// permission for this user.
bool Runnable(const QString& path) {
  const std::string p = path.toStdString();
  return QFileInfo(path).isFile() && ::access(p.c_str(), X_OK) == 0;
}

}  // namespace

UpdateDialog::UpdateDialog(UpdateDialogContext context, QWidget* parent)
    : SkinnedDialog(context.paths.updateSkinFile, context.paths.skinsFolder, context.events, context.languageIndex,
                    parent),
      context_(std::move(context)) {
  path_ = new QLabel(this);
  SetControlId(path_, kIdUpdatePath);
  path_->setStyleSheet(QStringLiteral("color: #dfe3e8;"));
  path_->setContentsMargins(8, 0, 8, 0);
  path_->setTextFormat(Qt::PlainText);
  explain_ = new QLabel(this);
  SetControlId(explain_, kIdUpdateExplain);
  explain_->setStyleSheet(QStringLiteral("color: #dfe3e8;"));
  explain_->setTextFormat(Qt::PlainText);
  explain_->setWordWrap(true);
  update_ = MakeDialogButton(*this, kIdUpdateStart);
  cancel_ = MakeDialogButton(*this, kIdUpdateCancel);
  choose_ = MakeDialogButton(*this, kIdUpdateOpen);
  backup_ = MakeDialogButton(*this, kIdUpdateBackup);
  connect(update_, &QAbstractButton::clicked, this, &UpdateDialog::Update);
  connect(cancel_, &QAbstractButton::clicked, this, &UpdateDialog::CancelUpdate);
  connect(choose_, &QAbstractButton::clicked, this, &UpdateDialog::ChooseUpdater);
  connect(backup_, &QAbstractButton::clicked, this, &UpdateDialog::Backup);
}

void UpdateDialog::Open() {
  Initialise();
  exec();
}

void UpdateDialog::Initialise() {
  BeginOpening();
  LayoutControls();
  LoadTexts(Language());
  ShowUpdater(updater_);
}

void UpdateDialog::LayoutControls() {
  LayoutControl(*path_, SkinIniPath().toStdString(), kLayoutSection, "CONTROL_UPStatic");
  LayoutControl(*explain_, SkinIniPath().toStdString(), kLayoutSection, "CONTROL_UPText");
  LayoutDialogButton(*this, *update_, "CONTROL_UPButton", kSheets);
  LayoutDialogButton(*this, *cancel_, "CONTROL_CUPButton", kSheets);
  LayoutDialogButton(*this, *choose_, "CONTROL_OPENButton", kSheets);
  LayoutDialogButton(*this, *backup_, "CONTROL_BACKUPButton", kSheets);
}

void UpdateDialog::LoadTexts(int languageIndex) {
  const int l = languageIndex;
  setWindowTitle(LangText("UPDATE_DLG_TITLE", l));
  explain_->setText(LangText("UPDATE_DLG_EXPLAIN", l));
  update_->SetCaption(LangText("UPDATE_DLG_UPDATE", l));
  cancel_->SetCaption(LangText("UPDATE_DLG_CANCEL", l));
  choose_->SetCaption(LangText("UPDATE_DLG_OPEN", l));
  backup_->SetCaption(LangText("UPDATE_DLG_BACKUP", l));
}

void UpdateDialog::ShowUpdater(QString path) {
  updater_ = std::move(path);
  // A long path keeps its end, where the program's name is.
  path_->setText(path_->fontMetrics().elidedText(updater_, Qt::ElideLeft, path_->contentsRect().width()));
  path_->setToolTip(updater_);
}

void UpdateDialog::ChooseUpdater() {
  FileQuestion question;
  question.startPath = QString::fromStdString(context_.paths.packageFolder);
  question.executablesOnly = true;
  ShowUpdater(context_.files.OpenFile(this, question).value_or(QString()));
}

void UpdateDialog::Update() {
  if (updater_.isEmpty() || !QFileInfo(updater_).isFile()) {
    Say("UPDATE_NO_FILE");
    return;
  }
  // The boot loader waits for an updater; switching to it with nothing that can
  // flash the keyboard would leave the keyboard there. So the program is checked
  // first, and the keyboard stays as it is when it cannot run.
  if (!Runnable(updater_)) {
    ShowUpdater(QString());
    Say("UPDATE_CANNOT_RUN");
    return;
  }
  // The keyboard stops typing from here until the update is done and it is
  // plugged in again: only on the user's word.
  if (!Ask("UPDATE_BOOT_PROMPT")) return;
  SetWaiting(true);
  context_.enterBootLoader([dialog = QPointer<UpdateDialog>(this)](bool entered) {
    if (!dialog) return;
    dialog->SetWaiting(false);
    // A failure was said by the request, with its reason.
    if (entered) dialog->StartUpdater();
  });
}

void UpdateDialog::StartUpdater() {
  const std::string program = updater_.toStdString();
  const std::string folder = QFileInfo(updater_).absolutePath().toStdString();
  ShowUpdater(QString());
  if (LaunchProgram(program, {}, folder)) {
    reject();
    return;
  }
  // The keyboard now waits in its boot loader for an updater that never came.
  Say("UPDATE_BOOT_NO_UPDATER");
}

void UpdateDialog::CancelUpdate() {
  ShowUpdater(QString());
  reject();
}

void UpdateDialog::Backup() {
  FileQuestion question;
  question.startPath = QDir::homePath();
  question.filter = DescribedFilter({{"FILTER_BACKUP_JSON", "json"}}, context_.languageIndex());
  question.defaultSuffix = QStringLiteral("json");
  const auto path = context_.files.SaveFile(this, question);
  if (!path) return;
  // 'tarvolinctl restore' and the import tell the kinds of file by the name.
  if (!path->endsWith(QStringLiteral(".json"), Qt::CaseInsensitive)) {
    Say("UPDATE_BACKUP_JSON_ONLY");
    return;
  }
  SetWaiting(true);
  context_.backUpKeyboard(path->toStdString(), [dialog = QPointer<UpdateDialog>(this)](bool) {
    if (dialog) dialog->SetWaiting(false);
  });
}

void UpdateDialog::SetWaiting(bool waiting) {
  for (CPngButton* button : {update_, cancel_, choose_, backup_}) button->setEnabled(!waiting);
}

bool UpdateDialog::CloseIfOpen(CloseMode /*mode*/) {
  CloseAsCancel();
  return true;
}

}  // namespace tarvolin::ui
