#include "ui/dialogs/about_box.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include "core/lang/language.h"
#include "ui/common/control_ids.h"
#include "ui/common/help.h"
#include "ui/common/texts.h"

namespace tarvolin::ui {

AboutBox::AboutBox(QString webLink, QWidget* parent)
    : QDialog(parent), link_(std::move(webLink)),
      description_(new QLabel(this)), copyright_(new QLabel(this)), linkLabel_(new QLabel(this)),
      ok_(new QPushButton(this)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  SetControlId(description_, kAboutDescriptionId);
  SetControlId(copyright_, kAboutCopyrightId);
  SetControlId(linkLabel_, kAboutLinkId);
  SetControlId(ok_, kIdOk);
  description_->setWordWrap(true);
  copyright_->setWordWrap(true);
  linkLabel_->setTextFormat(Qt::RichText);
  linkLabel_->setOpenExternalLinks(false);
  connect(linkLabel_, &QLabel::linkActivated, this, [this] { OpenWebLink(link_, GetLanguageIndex()); });
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(description_);
  layout->addWidget(copyright_);
  layout->addWidget(linkLabel_);
  layout->addWidget(ok_, 0, Qt::AlignRight);
  LoadTexts(GetLanguageIndex());
}

void AboutBox::LoadTexts(int languageIndex) {
  setWindowTitle(LangText("LANG_ABOUT_TITLE", languageIndex));
  description_->setText(LangText("GUANYU_JIESHAO", languageIndex));
  copyright_->setText(LangText("GUANYU_BANQUAN", languageIndex));
  const QString shown = link_.isEmpty() ? HelpPageUrl(languageIndex).toString() : link_;
  linkLabel_->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(shown.toHtmlEscaped()));
  ok_->setText(LangText("LANG_ABOUT_OK", languageIndex));
}

void AboutBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    OpenHelp(GetLanguageIndex());
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace tarvolin::ui
