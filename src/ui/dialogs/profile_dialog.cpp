#include "ui/dialogs/profile_dialog.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

#include "core/app/app_settings.h"
#include "core/document/profile_path.h"
#include "core/keys/key_assignment.h"
#include "core/lang/language.h"
#include "ui/common/control_ids.h"
#include "ui/common/texts.h"
#include "widgets/skin_layout.h"
#include "widgets/skin_style.h"

namespace tarvolin::ui {

namespace {

const DialogSheets kSheets = {QStringLiteral("Profile_normal.jpg"), QStringLiteral("Profile_over.jpg"),
                              QStringLiteral("Profile_down.jpg"), QStringLiteral("Profile_disable.jpg")};

// The list's columns: the check box, the file's title, its folder.
constexpr int kColumnActive = 0;
constexpr int kColumnName = 1;
constexpr int kColumnFolder = 2;
constexpr int kColumnWidths[] = {60, 120, 230};

// Settings values of the list: PROFILE00 the row count, PROFILE01.. the rows.
constexpr const char* kProfileValueFormat = "%s%02d";
constexpr const char* kProfileValuePrefix = "PROFILE";

// The listed file's whole path, kept with its row: title and folder alone cannot
// give back a name with another extension, or none.
constexpr int kPathRole = Qt::UserRole;

std::string ProfileValueName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, kProfileValueFormat, kProfileValuePrefix, number);
  return name;
}

std::optional<SettingsKey> ProfilesKey(const std::string& configFolder) {
  return SettingsKey::OpenOrCreate(configFolder, std::string(kRegistryRoot) + ".ini", kProfilesSection);
}

// The most rows the two-digit value names can hold.
constexpr int kMaxStoredRows = 99;

// The rows as last applied whose file still exists; nothing when no list was
// stored (or it cannot be read).
std::optional<QStringList> StoredRows(const std::string& configFolder) {
  const auto store = ProfilesKey(configFolder);
  if (!store) return std::nullopt;
  const auto countText = store->QueryString(ProfileValueName(0));
  int count = -1;
  if (!countText ||
      std::from_chars(countText->data(), countText->data() + countText->size(), count).ec != std::errc() ||
      count < 0) {
    return std::nullopt;
  }
  QStringList rows;
  for (int r = 1; r <= std::min(count, kMaxStoredRows); ++r) {
    const auto path = store->QueryString(ProfileValueName(r));
    if (path && QFileInfo(QString::fromStdString(*path)).isFile()) rows.append(QString::fromStdString(*path));
  }
  return rows;
}

}  // namespace

ProfileDialog::ProfileDialog(ProfileDialogContext context, QWidget* parent)
    : SkinnedDialog(context.paths.profileSkinFile, context.paths.skinsFolder, context.events, context.languageIndex,
                    parent),
      context_(std::move(context)) {
  list_ = new QTreeWidget(this);
  SetControlId(list_, kIdProfileList);
  list_->setStyleSheet(SkinControlStyleSheet());
  list_->setRootIsDecorated(false);
  list_->setAllColumnsShowFocus(true);
  // A long folder keeps its end, the part that tells folders apart.
  list_->setTextElideMode(Qt::ElideLeft);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setColumnCount(3);
  list_->header()->setStretchLastSection(true);
  connect(list_, &QTreeWidget::itemChanged, this, &ProfileDialog::RowChanged);

  load_ = MakeDialogButton(*this, kIdProfileLoad);
  add_ = MakeDialogButton(*this, kIdProfileAdd);
  delete_ = MakeDialogButton(*this, kIdProfileDelete);
  ok_ = MakeDialogButton(*this, kIdOk);
  cancel_ = MakeDialogButton(*this, kIdCancel);
  apply_ = MakeDialogButton(*this, kIdProfileApply);
  appRules_ = MakeDialogButton(*this, kIdProfileAppRules);
  appRules_->setVisible(false);
  connect(appRules_, &QAbstractButton::clicked, this, [this] {
    if (openAppRules_) openAppRules_();
  });
  connect(load_, &QAbstractButton::clicked, this, &ProfileDialog::LoadFile);
  connect(add_, &QAbstractButton::clicked, this, &ProfileDialog::AddFile);
  connect(delete_, &QAbstractButton::clicked, this, &ProfileDialog::DeleteRow);
  connect(apply_, &QAbstractButton::clicked, this, [this] { Apply(); });
  connect(ok_, &QAbstractButton::clicked, this, [this] {
    Apply([dialog = QPointer<ProfileDialog>(this)](bool done) {
      if (done && dialog && dialog->IsOpen()) dialog->accept();
    });
  });
  connect(cancel_, &QAbstractButton::clicked, this, &ProfileDialog::reject);
  // Nothing waits to be applied before the first opening: the main window's
  // profile buttons ask about unapplied changes when this says there are some.
  SetPending(false);
}

void ProfileDialog::SetAppRulesOpener(std::function<void()> open) {
  openAppRules_ = std::move(open);
  appRules_->setVisible(static_cast<bool>(openAppRules_));
}

void ProfileDialog::Open() {
  Initialise();
  exec();
}

void ProfileDialog::Initialise() {
  BeginOpening();
  LayoutControls();
  LoadTexts(Language());
  FillRows();
}

void ProfileDialog::LayoutControls() {
  LayoutControl(*list_, SkinIniPath().toStdString(), kLayoutSection, "PROGRAM_LIST");
  for (int c = 0; c < 3; ++c) list_->header()->resizeSection(c, kColumnWidths[c]);
  LayoutDialogButton(*this, *ok_, "CONTROL_OK", kSheets);
  LayoutDialogButton(*this, *cancel_, "CONTROL_CANCEL", kSheets);
  LayoutDialogButton(*this, *add_, "FUNC_ADD", kSheets);
  LayoutDialogButton(*this, *load_, "FUNC_LOAD", kSheets);
  LayoutDialogButton(*this, *delete_, "FUNC_DELETE", kSheets);
  LayoutDialogButton(*this, *apply_, "CONTROL2_APPLY", kSheets);
  LayoutDialogButton(*this, *appRules_, "FUNC_APP_RULES", kSheets);
}

void ProfileDialog::LoadTexts(int languageIndex) {
  const int l = languageIndex;
  setWindowTitle(LangText("PROFILE_DLG_TITLE", l));
  list_->setAccessibleName(LangText("PROFILE_DLG_TITLE", l));
  list_->setHeaderLabels(
      {LangText("PROFILE_DLG_ACTIVE", l), LangText("PROFILE_DLG_NAME", l), LangText("PROFILE_DLG_PATH", l)});
  load_->SetCaption(LangText("PROFILE_DLG_LOAD", l));
  add_->SetCaption(LangText("PROFILE_DLG_ADD", l));
  delete_->SetCaption(LangText("PROFILE_DLG_DELETE", l));
  ok_->SetCaption(LangText("PROFILE_DLG_OK", l));
  cancel_->SetCaption(LangText("PROFILE_DLG_CANCEL", l));
  apply_->SetCaption(LangText("PROFILE_DLG_APPLY", l));
  appRules_->SetCaption(LangText("APP_RULES_OPEN", l));
  ShowTickBoxes();
}

// The list as last applied, so that it outlives the program; before the first
// Apply (or when none of its files is left) the profile file, once for each
// hardware profile it holds.
void ProfileDialog::FillRows() {
  list_->clear();
  auto rows = StoredRows(context_.paths.configFolder);
  if (!rows || rows->isEmpty()) {
    rows = QStringList();
    for (int i = 0; i < kHardwareProfileCount; ++i) rows->append(QString::fromStdString(ProfilePath()));
  }
  for (const QString& path : *rows) AppendRow(path);
  Select(context_.activeProfile ? context_.activeProfile() : -1);
}

void ProfileDialog::AppendRow(const QString& path) {
  const QFileInfo file(path);
  filling_ = true;
  auto* row = new QTreeWidgetItem(list_);
  row->setData(kColumnName, kPathRole, path);
  row->setText(kColumnFolder, file.absolutePath() + '/');
  row->setToolTip(kColumnFolder, file.absolutePath() + '/');
  filling_ = false;
  ShowTickBoxes();
}

// Row r stands for hardware profile r: only the first three rows carry a box. A
// row is named by its file, or, for the program's own profile file (which holds
// all three), by the hardware profile it stands for.
void ProfileDialog::ShowTickBoxes() {
  filling_ = true;
  const QString profileFile = QString::fromStdString(ProfilePath());
  for (int r = 0; r < list_->topLevelItemCount(); ++r) {
    QTreeWidgetItem* row = list_->topLevelItem(r);
    const QString path = row->data(kColumnName, kPathRole).toString();
    row->setText(kColumnName, path == profileFile && r < kHardwareProfileCount
                                  ? LangText("PROFILE_" + std::to_string(r + 1), Language())
                                  : QFileInfo(path).completeBaseName());
    if (r < kHardwareProfileCount) {
      row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
      if (!row->data(kColumnActive, Qt::CheckStateRole).isValid()) row->setCheckState(kColumnActive, Qt::Unchecked);
      // A screen reader names the box by the hardware profile it ticks.
      row->setData(kColumnActive, Qt::AccessibleTextRole, LangText("PROFILE_" + std::to_string(r + 1), Language()));
    } else {
      row->setFlags(row->flags() & ~Qt::ItemIsUserCheckable);
      row->setData(kColumnActive, Qt::CheckStateRole, QVariant());
      row->setData(kColumnActive, Qt::AccessibleTextRole, QVariant());
    }
  }
  filling_ = false;
}

void ProfileDialog::Select(int index) {
  filling_ = true;
  for (int r = 0; r < list_->topLevelItemCount(); ++r)
    list_->topLevelItem(r)->setCheckState(kColumnActive, r == index ? Qt::Checked : Qt::Unchecked);
  filling_ = false;
  SetPending(false);
}

int ProfileDialog::TickedRow() const {
  const int rows = std::min(list_->topLevelItemCount(), kHardwareProfileCount);
  for (int r = 0; r < rows; ++r)
    if (list_->topLevelItem(r)->checkState(kColumnActive) == Qt::Checked) return r;
  return -1;
}

bool ProfileDialog::HasPendingChanges() const { return pending_; }

void ProfileDialog::SetPending(bool pending) {
  pending_ = pending;
  apply_->setEnabled(pending && !applying_);
  ok_->setEnabled(!applying_);
}

void ProfileDialog::RowChanged(QTreeWidgetItem* item, int column) {
  if (filling_ || column != kColumnActive) return;
  if (list_->indexOfTopLevelItem(item) >= kHardwareProfileCount) {
    ShowTickBoxes();  // no profile behind the row: the tick goes again
    return;
  }
  // One tick at most: ticking a row clears every other.
  if (item->checkState(kColumnActive) == Qt::Checked) {
    filling_ = true;
    for (int r = 0; r < list_->topLevelItemCount(); ++r) {
      QTreeWidgetItem* other = list_->topLevelItem(r);
      if (other != item) other->setCheckState(kColumnActive, Qt::Unchecked);
    }
    filling_ = false;
  }
  SetPending(true);
}

void ProfileDialog::AddFile() {
  FileQuestion question;
  question.startPath =
      QString::fromStdString(context_.paths.dataFolder) + LangText("PROFILE_NEW", Language());
  question.filter = ConfigFileFilter(Language());
  question.defaultSuffix = QStringLiteral("tvl");
  const auto path = context_.files.SaveFile(this, question);
  if (!path) return;
  // A row for a file that could not be written would name nothing: it is listed
  // once the file is there.
  context_.newFile(path->toStdString(), [dialog = QPointer<ProfileDialog>(this), file = *path](bool written) {
    if (!dialog || !written || !dialog->IsOpen()) return;
    dialog->AppendRow(file);
    dialog->SetPending(true);
  });
}

void ProfileDialog::LoadFile() {
  FileQuestion question;
  question.startPath = QString::fromStdString(context_.paths.dataFolder);
  question.filter = ConfigFileFilter(Language());
  const auto path = context_.files.OpenFile(this, question);
  if (!path) return;
  AppendRow(*path);
  SetPending(true);
}

void ProfileDialog::DeleteRow() {
  const QList<QTreeWidgetItem*> selected = list_->selectedItems();
  if (selected.isEmpty()) return;
  for (QTreeWidgetItem* item : selected) delete item;
  // Rows moved up into the profiles' places get their box.
  ShowTickBoxes();
  SetPending(true);
}

bool ProfileDialog::StoreList() const {
  const auto store = ProfilesKey(context_.paths.configFolder);
  if (!store) return false;
  const int rows = list_->topLevelItemCount();
  for (int r = 0; r < rows; ++r) {
    const QString path = list_->topLevelItem(r)->data(kColumnName, kPathRole).toString();
    if (!store->SetString(ProfileValueName(r + 1), path.toStdString())) return false;
  }
  return store->SetString(ProfileValueName(0), std::to_string(rows));
}

void ProfileDialog::Apply(std::function<void(bool)> done) {
  const auto tell = [done](bool ok) {
    if (done) done(ok);
  };
  if (applying_) return;
  // What could not be done is said, and Apply stays lit for another try.
  if (!StoreList()) {
    Say("PROFILE_DLG_SAVE_FAILED");
    return tell(false);
  }
  const int ticked = TickedRow();
  const int active = context_.activeProfile ? context_.activeProfile() : -1;
  if (ticked < 0 || ticked == active || !context_.switchProfile) {
    SetPending(false);
    return tell(true);
  }
  applying_ = true;
  SetPending(pending_);
  context_.switchProfile(ticked, [dialog = QPointer<ProfileDialog>(this), tell](bool switched) {
    if (dialog) {
      dialog->applying_ = false;
      dialog->SetPending(!switched);
    }
    tell(switched);
  });
}

bool ProfileDialog::CloseIfOpen(CloseMode /*mode*/) {
  CloseAsCancel();
  return true;
}

void ProfileDialog::done(int result) {
  SetPending(false);
  SkinnedDialog::done(result);
}

void ProfileDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && context_.openHelp) {
    context_.openHelp(Language());
    return;
  }
  SkinnedDialog::keyPressEvent(event);
}

}  // namespace tarvolin::ui
