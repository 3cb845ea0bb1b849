/*
 * Builds a modal box whose buttons depend on its kind and turns the closing result into an answer.
 * The constructor sets the button pointers of the chosen kind and leaves the others null;
 * DefaultButton and the Escape handling tell the kind by these pointers. Each button ends the
 * dialog with its own result code, which Yes or Chosen reads after exec returns.
 */
#include "ui/dialogs/skin_message_box.h"

#include <QKeyEvent>

#include "core/platform/app_paths.h"
#include "ui/common/control_ids.h"
#include "ui/dialogs/dialog_buttons.h"
#include "ui/common/texts.h"
#include "widgets/skin_layout.h"

namespace tarvolin::ui {

namespace {

const QString kSkinFile = QStringLiteral("Message.ini");
const DialogSheets kSheets = {QStringLiteral("Message_normal.jpg"), QStringLiteral("Message_over.jpg"),
                              QStringLiteral("Message_down.jpg"), {}};

// The colours of the skin's texts: the title as bright as the brand, the message
// as the other windows' fields.
const QString kTitleStyle = QStringLiteral("color: #d8dce2; font-size: 10pt; font-weight: bold;");
const QString kTextStyle = QStringLiteral("color: #dfe3e8; font-size: 10pt;");

}  // namespace

SkinMessageBox::SkinMessageBox(Kind kind, const QString& text, int languageIndex, QWidget* parent)
    : CBaseDialog(QString::fromStdString(GetAppPaths().skinsFolder) + kSkinFile,
                  QString::fromStdString(GetAppPaths().skinsFolder), parent) {
  setModal(true);
  LoadSkin();
  const QString title = LangText("MAIN_CAPTION", languageIndex);
  setWindowTitle(title);
  setAccessibleName(title);
  setAccessibleDescription(text);

  title_ = new QLabel(title, this);
  SetControlId(title_, kIdMessageTitle);
  title_->setStyleSheet(kTitleStyle);
  LayoutControl(*title_, SkinIniPath().toStdString(), kLayoutSection, "MESSAGE_TITLE");

  text_ = new QLabel(text, this);
  SetControlId(text_, kIdMessageText);
  text_->setStyleSheet(kTextStyle);
  // Without this QLabel guesses the format and could read tags in a message as rich text.
  text_->setTextFormat(Qt::PlainText);
  text_->setWordWrap(true);
  text_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  text_->setAccessibleName(text);
  LayoutControl(*text_, SkinIniPath().toStdString(), kLayoutSection, "MESSAGE_TEXT");

  if (kind == Kind::kApplyDiscardCancel) {
    CPngButton* apply = AddButton(kIdMessageApply, "CONTROL_APPLY", LangText("MSGBOX_APPLY", languageIndex));
    CPngButton* discard = AddButton(kIdMessageDiscard, "CONTROL_YES", LangText("MSGBOX_DISCARD", languageIndex));
    cancel_ = AddButton(kIdCancel, "CONTROL_NO", LangText("MSGBOX_CANCEL", languageIndex));
    // The result is the id of the button that answered.
    for (CPngButton* button : {apply, discard, cancel_}) {
      // done gets 6 for Apply, 7 for Discard and 2 for Cancel, none of them QDialog::Accepted (1):
      // read this kind with Chosen, since Yes is false even after Apply.
      connect(button, &QAbstractButton::clicked, this, [this, button] { done(ControlIdOf(button)); });
    }
  } else if (kind == Kind::kQuestion) {
    yes_ = AddButton(kIdMessageYes, "CONTROL_YES", LangText("MSGBOX_YES", languageIndex));
    no_ = AddButton(kIdMessageNo, "CONTROL_NO", LangText("MSGBOX_NO", languageIndex));
    connect(yes_, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(no_, &QAbstractButton::clicked, this, &QDialog::reject);
  } else {
    // OK stands where No does.
    ok_ = AddButton(kIdOk, "CONTROL_NO", LangText("MSGBOX_OK", languageIndex));
    connect(ok_, &QAbstractButton::clicked, this, &QDialog::accept);
  }
}

CPngButton* SkinMessageBox::AddButton(int id, std::string_view layoutKey, const QString& caption) {
  CPngButton* button = MakeDialogButton(*this, id);
  LayoutDialogButton(*this, *button, layoutKey, kSheets);
  button->SetCaption(caption);
  // Tab and clicks must both be able to move the focus here, because Return presses the focused
  // button.
  button->setFocusPolicy(Qt::StrongFocus);
  return button;
}

SkinMessageBox::Choice SkinMessageBox::Chosen() const {
  // Cancel's id and the 0 of reject, as when the window is closed, both end in kCancel, so such an
  // ending neither applies nor discards.
  switch (result()) {
    case kIdMessageApply: return Choice::kApply;
    case kIdMessageDiscard: return Choice::kDiscard;
    default: return Choice::kCancel;
  }
}

void SkinMessageBox::showEvent(QShowEvent* event) {
  CBaseDialog::showEvent(event);
  // Set at each showing: otherwise the first button, Yes or Apply, could hold the focus and Return
  // would press it.
  DefaultButton()->setFocus(Qt::OtherFocusReason);
}

void SkinMessageBox::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    // A click on the selectable text can move the focus to the label; the cast then gives null and
    // the default button answers.
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // The button with the focus answers (the default one unless Tab moved it).
      auto* focused = qobject_cast<CPngButton*>(focusWidget());
      (focused ? focused : DefaultButton())->click();
      return;
    }
    // The result is 1 for a message, 2 for Apply or Discard and 0 for a question, so Yes is false
    // after Escape from a question.
    case Qt::Key_Escape:
      // Closing is the safe answer: No to a question, Cancel to Apply or Discard;
      // a message is only seen.
      if (ok_) accept();
      else if (cancel_) done(kIdCancel);
      else reject();
      return;
    default:
      CBaseDialog::keyPressEvent(event);
  }
}

}  // namespace tarvolin::ui
