#pragma once
// The about box (dialog 100): modeless, one at a time. Caption "LANG_ABOUT_TITLE",
// the description "GUANYU_JIESHAO" (control 1206), the copyright "GUANYU_BANQUAN"
// (1205), web link 1 as text and target (1124) and the OK button; F1 opens help.
#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace tarvolin::ui {

inline constexpr int kAboutDescriptionId = 1206;
inline constexpr int kAboutCopyrightId = 1205;
inline constexpr int kAboutLinkId = 1124;

class AboutBox : public QDialog {
  Q_OBJECT

 public:
  AboutBox(QString webLink, QWidget* parent = nullptr);

  // MSG_LANGUAGE: every text again.
  void LoadTexts(int languageIndex);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QString link_;
  QLabel* description_;
  QLabel* copyright_;
  QLabel* linkLabel_;
  QPushButton* ok_;
};

}  // namespace tarvolin::ui
