/*
 * Edits the rules that tie an application to a keyboard profile, together with the default profile
 * and two switches. Opening lays out the controls, loads the texts, reads the store and then runs
 * modally. There is no separate save step: an edit goes through one function that reads the store
 * afresh, applies the edit, writes the result, redraws the controls and tells the owner. Two flags
 * guard this path: one silences the change signals while the code itself fills the controls, the
 * other locks editing while the stored rules cannot be read.
 */
#include "ui/dialogs/app_rules_dialog.h"

#include <QHeaderView>
#include <QLineEdit>

#include "core/keys/key_assignment.h"
#include "core/lang/language.h"
#include "core/lang/safe_format.h"
#include "ui/common/control_ids.h"
#include "ui/common/texts.h"
#include "widgets/skin_layout.h"
#include "widgets/skin_style.h"

namespace tarvolin::ui {

namespace {

const DialogSheets kSheets = {QStringLiteral("AppRules_normal.jpg"), QStringLiteral("AppRules_over.jpg"),
                              QStringLiteral("AppRules_down.jpg"), QStringLiteral("AppRules_disable.jpg")};

// Column numbers of the rule list; RemoveRule reads the application's id back from the first one.
constexpr int kColumnApp = 0;
constexpr int kColumnProfile = 1;
constexpr int kAppColumnWidth = 330;
// The default-profile list: "none" first, then the profiles; its data is the profile.
constexpr int kNoneRow = 0;

const QString kTitleStyle = QStringLiteral("color: #d8dce2; font-size: 10pt; font-weight: bold;");
const QString kTextStyle = QStringLiteral("color: #dfe3e8; font-size: 9pt;");
const QString kProblemStyle = QStringLiteral("color: #ffb060; font-size: 9pt; background: #0f1115;"
                                             " border: 1px solid #2e333c; border-radius: 4px; padding: 8px;");

// Profiles count from 0 in the settings and from 1 in the text keys: profile 0 is named by
// "PROFILE_1".
QString ProfileName(int profile, int languageIndex) {
  return LangText("PROFILE_" + std::to_string(profile + 1), languageIndex);
}

template <typename W>
W* AddControl(QWidget* parent, int id) {
  auto* w = new W(parent);
  SetControlId(w, id);
  w->setStyleSheet(SkinControlStyleSheet());
  return w;
}

}  // namespace

// The base class is built before context_, so it still reads `context` before the move empties it.
AppRulesDialog::AppRulesDialog(AppRulesContext context, QWidget* parent)
    : SkinnedDialog(context.skinsFolder + kAppRulesSkinFile, context.skinsFolder, context.events, context.languageIndex, parent),
      context_(std::move(context)) {
  title_ = new QLabel(this);
  title_->setStyleSheet(kTitleStyle);
  title_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  list_ = AddControl<QTreeWidget>(this, kIdAppRulesList);
  list_->setRootIsDecorated(false);
  list_->setAllColumnsShowFocus(true);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setColumnCount(2);
  list_->header()->setStretchLastSection(true);
  problem_ = new QLabel(this);
  SetControlId(problem_, kIdAppRulesProblem);
  problem_->setStyleSheet(kProblemStyle);
  problem_->setTextFormat(Qt::PlainText);
  problem_->setWordWrap(true);
  problem_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  app_ = AddControl<QComboBox>(this, kIdAppRulesApp);
  app_->setEditable(true);
  // Pressing Enter must not add the typed text to the drop-down list; that list holds only the
  // candidates Reload puts there.
  app_->setInsertPolicy(QComboBox::NoInsert);
  // Limits typing only, counted in UTF-16 units; AddRule still has the id checked by AppIdProblem.
  app_->lineEdit()->setMaxLength(static_cast<int>(kMaxAppIdLength));
  profile_ = AddControl<QComboBox>(this, kIdAppRulesProfile);
  defaultText_ = new QLabel(this);
  defaultText_->setStyleSheet(kTextStyle);
  default_ = AddControl<QComboBox>(this, kIdAppRulesDefault);
  on_ = AddControl<QCheckBox>(this, kIdAppRulesOn);
  notice_ = AddControl<QCheckBox>(this, kIdAppRulesNotice);
  status_ = new QLabel(this);
  SetControlId(status_, kIdAppRulesStatus);
  status_->setStyleSheet(kTextStyle);
  status_->setTextFormat(Qt::PlainText);
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  add_ = MakeDialogButton(*this, kIdAppRulesAdd);
  remove_ = MakeDialogButton(*this, kIdAppRulesRemove);
  close_ = MakeDialogButton(*this, kIdOk);

  connect(add_, &QAbstractButton::clicked, this, &AppRulesDialog::AddRule);
  // Enter in the application field does the same as the add button.
  connect(app_->lineEdit(), &QLineEdit::returnPressed, this, &AppRulesDialog::AddRule);
  connect(remove_, &QAbstractButton::clicked, this, &AppRulesDialog::RemoveRule);
  connect(close_, &QAbstractButton::clicked, this, &AppRulesDialog::accept);
  connect(list_, &QTreeWidget::itemSelectionChanged, this,
          [this] { remove_->setEnabled(readable_ && !list_->selectedItems().isEmpty()); });
  connect(default_, &QComboBox::currentIndexChanged, this, [this](int row) {
    // Filling the box also changes its index, and clearing it gives row -1. Neither is a choice of
    // the user, so neither may be saved.
    if (filling_ || row < 0) return;
    const int profile = default_->itemData(row).toInt();
    Change([profile](AppProfileSettings& s) {
      s.defaultProfile = profile;
      return true;
    });
  });
  connect(on_, &QCheckBox::toggled, this, [this](bool on) {
    // setChecked in ShowSettings emits this signal as well; without the guard, showing the
    // settings would write them back.
    if (filling_) return;
    Change([on](AppProfileSettings& s) {
      s.enabled = on;
      return true;
    });
  });
  connect(notice_, &QCheckBox::toggled, this, [this](bool on) {
    if (filling_) return;
    Change([on](AppProfileSettings& s) {
      s.trayNotice = on;
      return true;
    });
  });
}

// Returns only when the dialog has been closed, since exec runs its own event loop.
void AppRulesDialog::Open() {
  Initialise();
  exec();
}

// The texts come before Reload because LoadTexts fills the profile lists in which ShowSettings
// then selects a row.
void AppRulesDialog::Initialise() {
  BeginOpening();
  LayoutControls();
  LoadTexts(Language());
  Reload();
}

void AppRulesDialog::LayoutControls() {
  const std::string ini = SkinIniPath().toStdString();
  LayoutControl(*title_, ini, kLayoutSection, "RULE_TITLE");
  LayoutControl(*list_, ini, kLayoutSection, "RULE_LIST");
  LayoutControl(*problem_, ini, kLayoutSection, "RULE_LIST");  // in the list's place
  list_->header()->resizeSection(kColumnApp, kAppColumnWidth);
  LayoutControl(*app_, ini, kLayoutSection, "RULE_APP");
  LayoutControl(*profile_, ini, kLayoutSection, "RULE_PROFILE");
  LayoutControl(*defaultText_, ini, kLayoutSection, "RULE_DEFAULT_TEXT");
  LayoutControl(*default_, ini, kLayoutSection, "RULE_DEFAULT");
  LayoutControl(*on_, ini, kLayoutSection, "RULE_ON");
  LayoutControl(*notice_, ini, kLayoutSection, "RULE_NOTICE");
  LayoutControl(*status_, ini, kLayoutSection, "RULE_STATUS");
  status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  LayoutDialogButton(*this, *add_, "FUNC_ADD", kSheets);
  LayoutDialogButton(*this, *remove_, "FUNC_DELETE", kSheets);
  LayoutDialogButton(*this, *close_, "CONTROL_OK", kSheets);
}

// Profile names are translated, so both profile boxes are emptied and filled again here, with the
// change signals silenced by filling_.
void AppRulesDialog::LoadTexts(int languageIndex) {
  const int l = languageIndex;
  setWindowTitle(LangText("APP_RULES_TITLE", l));
  title_->setText(LangText("APP_RULES_TITLE", l));
  list_->setHeaderLabels({LangText("APP_RULES_APP", l), LangText("APP_RULES_PROFILE", l)});
  app_->lineEdit()->setPlaceholderText(LangText("APP_RULES_APP_HINT", l));
  app_->setToolTip(LangText("APP_RULES_APP_HINT", l));
  // Screen readers name the fields that have no label of their own.
  list_->setAccessibleName(LangText("APP_RULES_TITLE", l));
  app_->setAccessibleName(LangText("APP_RULES_APP_HINT", l));
  profile_->setAccessibleName(LangText("APP_RULES_PROFILE", l));
  default_->setAccessibleName(LangText("APP_RULES_DEFAULT", l));
  filling_ = true;
  profile_->clear();
  default_->clear();
  // "None" takes row 0, so profile p stands in row p + 1 of this box but in row p of profile_. The
  // number to store is kept as item data, which the handlers read instead of the row.
  default_->addItem(LangText("APP_RULES_NONE", l), kNoDefaultProfile);
  for (int p = 0; p < kHardwareProfileCount; ++p) {
    profile_->addItem(ProfileName(p, l), p);
    default_->addItem(ProfileName(p, l), p);
  }
  filling_ = false;
  defaultText_->setText(LangText("APP_RULES_DEFAULT", l));
  on_->setText(LangText("APP_PROFILE_MENU", l));
  notice_->setText(LangText("APP_RULES_NOTICE", l));
  add_->SetCaption(LangText("APP_RULES_ADD", l));
  remove_->SetCaption(LangText("APP_RULES_REMOVE", l));
  close_->SetCaption(LangText("APP_RULES_CLOSE", l));
}

// Brings the dialog back in line with the store. It runs at opening and again when an edit finds
// the store unreadable, cannot be saved or has nothing to remove.
void AppRulesDialog::Reload() {
  std::optional<std::string> error;
  settings_ = ReadAppProfileSettings(&error);
  // Set before ShowSettings, which decides by it what is visible and what is enabled.
  readable_ = !error;
  if (error) {
    problem_->setText(
        Q(FormatWithString(LoadLangText("APP_RULES_UNREADABLE", Language()), *error)));
  }
  ShowSettings();
  ShowWatch();
  // What the watcher has seen and what runs, as it stands at this opening.
  const QString typed = app_->currentText();
  app_->clear();
  // The callbacks in the context are optional; without this one the box simply offers no
  // suggestions.
  if (context_.candidates) {
    for (const auto& id : context_.candidates()) app_->addItem(Q(id));
  }
  app_->setEditText(typed);
}

// Draws settings_ without reading the store, so callers must update settings_ and readable_ first.
// filling_ stays set while values change, which keeps the handlers from saving what is only being
// shown.
void AppRulesDialog::ShowSettings() {
  filling_ = true;
  list_->clear();
  for (const auto& rule : settings_.rules) {
    auto* row = new QTreeWidgetItem(list_);
    row->setText(kColumnApp, Q(rule.appId));
    row->setText(kColumnProfile, ProfileName(rule.profile, Language()));
  }
  // Default profile 2 selects row 3; no default selects row 0.
  default_->setCurrentIndex(settings_.defaultProfile == kNoDefaultProfile ? kNoneRow : settings_.defaultProfile + 1);
  on_->setChecked(settings_.enabled);
  notice_->setChecked(settings_.trayNotice);
  filling_ = false;
  // Rules that cannot be read are left as they are: nothing here may write them over.
  list_->setVisible(readable_);
  // The message and the list share one rectangle, so exactly one of them is shown.
  problem_->setVisible(!readable_);
  for (QWidget* w : std::initializer_list<QWidget*>{app_, profile_, add_, default_, on_, notice_})
    w->setEnabled(readable_);
  // The rebuilt list has no selection, so the button stays off until a row is chosen.
  remove_->setEnabled(readable_ && !list_->selectedItems().isEmpty());
}

void AppRulesDialog::ShowWatch() {
  // Without a watch callback a default state is shown.
  const FocusWatchState state = context_.watch ? context_.watch() : FocusWatchState{};
  const int l = Language();
  QString text;
  // A backend name means that a watcher is running; otherwise the reason for having none is shown.
  // The hint below is independent of this and may follow either text.
  if (!state.backend.empty()) {
    text = LangText("APP_RULES_WATCHING", l) + Q(state.backend);
  } else {
    text = LangText("APP_RULES_NO_WATCHER", l) + Q(focus::FocusText(state.problem, l));
  }
  // What turns a desktop's script on: it may be off while the bus name is ours.
  if (!state.hint.Empty()) {
    text += QStringLiteral("\n") + LangText("APP_RULES_HINT", l) + Q(focus::FocusText(state.hint, l));
  }
  status_->setText(text);
}

// The single way from the dialog to the store. `edit` changes a fresh copy and returns false to
// drop it; then nothing is written or redrawn, and the caller has to tell the user or reload. True
// comes back only after a successful write.
bool AppRulesDialog::Change(const std::function<bool(AppProfileSettings&)>& edit) {
  // The store as it is now: tarvolinctl may have changed it since this opened, or
  // left rules that cannot be read (then they are shown, and kept).
  std::optional<std::string> error;
  AppProfileSettings next = ReadAppProfileSettings(&error);
  if (error) {
    // Reload reads the store again, shows the reason in the list's place and locks the controls.
    Reload();
    return false;
  }
  // `next` is a local copy, so a half-made edit disappears with it.
  if (!edit(next)) return false;
  if (!WriteAppProfileSettings(next)) {
    Say("APP_RULES_SAVE_FAILED");
    // The control already shows the user's new choice, so the stored values are put back after the
    // message.
    Reload();
    return false;
  }
  // Replaced only after the write, so a failed save never leaves settings_ holding values that
  // were not stored.
  settings_ = std::move(next);
  ShowSettings();
  // Called last, when the new settings are already in the store for the owner to read.
  if (context_.changed) context_.changed();
  return true;
}

void AppRulesDialog::AddRule() {
  if (!readable_) return;
  // Spaces around the id are dropped: "  editor " is stored as "editor". The result is UTF-8, as
  // the core expects.
  const std::string id = app_->currentText().trimmed().toStdString();
  // A value here is the reason why the id is refused. The typed text stays in the field so that it
  // can be corrected.
  if (const auto problem = AppIdProblem(id)) {
    context_.events.MessageBox("APP_RULES_BAD_ID",
                               FormatWithString(LoadLangText("APP_RULES_BAD_ID", Language()), *problem));
    return;
  }
  // The item data is the profile number itself, counted from 0.
  const int profile = profile_->currentData().toInt();
  const bool added = Change([this, &id, profile](AppProfileSettings& s) {
    // A refusal is reported from inside the edit, because Change returns false for several causes
    // and the caller could not tell them apart.
    if (SetAppProfileRule(s.rules, id, profile)) return true;
    Say("APP_RULES_FULL");
    return false;
  });
  // Cleared only on success; after a full list or a failed save the id is still there for another
  // try.
  if (added) app_->setEditText(QString());
}

void AppRulesDialog::RemoveRule() {
  const QList<QTreeWidgetItem*> selected = list_->selectedItems();
  if (!readable_ || selected.isEmpty()) return;
  // The id is copied out of the row first, since a successful Change rebuilds the list and deletes
  // its items.
  const std::string id = selected.front()->text(kColumnApp).toStdString();
  // Gone already (removed with tarvolinctl): the list shows the store again.
  if (!Change([&id](AppProfileSettings& s) { return RemoveAppProfileRule(s.rules, id); })) Reload();
}

}  // namespace tarvolin::ui
