/*
 * Shows the about box: skinned labels and three buttons, placed by the skin file and filled with
 * the texts of the current language. The constructor creates the widgets first and then loads the
 * texts, and a later language change repeats only the second step. The homepage button and its
 * tooltip resolve the same stored link, so the tooltip names what a click opens. Help is reached
 * by its button or by F1.
 */
#include "ui/dialogs/about_box.h"

#include <QKeyEvent>

#include "core/lang/language.h"
#include "core/lang/safe_format.h"
#include "core/platform/app_paths.h"
#include "ui/common/control_ids.h"
#include "ui/common/help.h"
#include "ui/common/texts.h"
#include "ui/dialogs/browser_open.h"
#include "ui/dialogs/dialog_buttons.h"
#include "widgets/skin_layout.h"

namespace tarvolin::ui {

namespace {

// Appended directly to skinsFolder, which therefore has to end in a separator.
const QString kSkinFile = QStringLiteral("About.ini");
const DialogSheets kSheets = {QStringLiteral("About_normal.jpg"), QStringLiteral("About_over.jpg"),
                              QStringLiteral("About_down.jpg"), {}};
// The colours of the message box: the title as bright as the brand, the rest as
// the other windows' fields.
const QString kTitleStyle = QStringLiteral("color: #d8dce2; font-size: 10pt; font-weight: bold;");
const QString kTextStyle = QStringLiteral("color: #dfe3e8; font-size: 10pt;");

}  // namespace

AboutBox::AboutBox(QString webLink, QWidget* parent)
    : CBaseDialog(QString::fromStdString(GetAppPaths().skinsFolder) + kSkinFile,
                  QString::fromStdString(GetAppPaths().skinsFolder), parent),
      link_(std::move(webLink)) {
  // Closing deletes the object, so whoever opened the box must not keep a plain pointer to it
  // beyond that.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  LoadSkin();
  title_ = AddLabel(kAboutTitleId, "ABOUT_TITLE");
  // Replaces the common text style that AddLabel has just set.
  title_->setStyleSheet(kTitleStyle);
  description_ = AddLabel(kAboutDescriptionId, "ABOUT_TEXT");
  version_ = AddLabel(kAboutVersionId, "ABOUT_VERSION");
  copyright_ = AddLabel(kAboutCopyrightId, "ABOUT_COPYRIGHT");
  licence_ = AddLabel(kAboutLicenceId, "ABOUT_LICENCE");
  homepage_ = AddButton(kAboutLinkId, "CONTROL_HOMEPAGE");
  help_ = AddButton(kAboutHelpId, "CONTROL_HELP");
  ok_ = AddButton(kIdOk, "CONTROL_OK");
  connect(homepage_, &QAbstractButton::clicked, this, &AboutBox::OpenHomepage);
  connect(help_, &QAbstractButton::clicked, this, &AboutBox::OpenHelp);
  connect(ok_, &QAbstractButton::clicked, this, &QDialog::accept);
  // Comes last because it writes to the labels and buttons, whose pointers have no value until
  // they are created above.
  LoadTexts(GetLanguageIndex());
}

// The id makes the label findable by FindControl, while `layoutKey` names its entry in the skin
// file. The text stays empty until LoadTexts.
QLabel* AboutBox::AddLabel(int id, std::string_view layoutKey) {
  auto* label = new QLabel(this);
  SetControlId(label, id);
  label->setStyleSheet(kTextStyle);
  // Plain text shows characters such as "<" in a translation as they are, where Qt would otherwise
  // guess whether it is markup.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  LayoutControl(*label, SkinIniPath().toStdString(), kLayoutSection, layoutKey);
  return label;
}

CPngButton* AboutBox::AddButton(int id, std::string_view layoutKey) {
  CPngButton* button = MakeDialogButton(*this, id);
  LayoutDialogButton(*this, *button, layoutKey, kSheets);
  // Lets the button take the focus by Tab as well as by a click.
  button->setFocusPolicy(Qt::StrongFocus);
  return button;
}

void AboutBox::LoadTexts(int languageIndex) {
  const int l = languageIndex;
  const QString title = LangText("LANG_ABOUT_TITLE", l);
  setWindowTitle(title);
  setAccessibleName(title);
  title_->setText(title);
  description_->setText(LangText("GUANYU_JIESHAO", l));
  version_->setText(Q(FormatWithString(LoadLangText("ABOUT_VERSION", l), TARVOLIN_VERSION)));
  copyright_->setText(LangText("GUANYU_BANQUAN", l));
  licence_->setText(LangText("ABOUT_LICENCE", l));
  homepage_->SetCaption(LangText("ABOUT_HOMEPAGE", l));
  // Shows the resolved target: for a link that is not http or https this is the help page's
  // address.
  homepage_->SetTooltipText(WebLinkTarget(link_, l).toDisplayString(), true);
  help_->SetCaption(LangText("ABOUT_HELP", l));
  help_->SetTooltipText(HelpPageUrl(l).toDisplayString(QUrl::PreferLocalFile), true);
  ok_->SetCaption(LangText("LANG_ABOUT_OK", l));
}

// The language is read at the click, so a help page opened in place of the link follows the
// language now in use.
void AboutBox::OpenHomepage() {
  const int language = GetLanguageIndex();
  OpenInBrowser(this, WebLinkTarget(link_, language), language);
}

void AboutBox::OpenHelp() {
  const int language = GetLanguageIndex();
  OpenInBrowser(this, HelpPageUrl(language), language);
}

// F1 ends here; other keys go on to the base dialog.
void AboutBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    OpenHelp();
    return;
  }
  CBaseDialog::keyPressEvent(event);
}

}  // namespace tarvolin::ui
