#pragma once
// The about box (dialog 100): modeless, one at a time, in the skin's look (the
// skin file "About.ini"). Caption and title "LANG_ABOUT_TITLE", the description
// "GUANYU_JIESHAO" (control 1206), the version, the copyright "GUANYU_BANQUAN"
// (1205) and the licence; the homepage (web link 1, control 1124) and the help
// page are buttons that open them, with their addresses as tooltips; OK closes;
// F1 opens help.
#include <QLabel>

#include <string_view>

#include "widgets/base_dialog.h"
#include "widgets/png_button.h"

namespace tarvolin::ui {

inline constexpr int kAboutTitleId = 1000;
inline constexpr int kAboutDescriptionId = 1206;
inline constexpr int kAboutCopyrightId = 1205;
inline constexpr int kAboutVersionId = 1207;
inline constexpr int kAboutLicenceId = 1208;
inline constexpr int kAboutLinkId = 1124;
inline constexpr int kAboutHelpId = 1122;

class AboutBox : public CBaseDialog {
  Q_OBJECT

 public:
  AboutBox(QString webLink, QWidget* parent = nullptr);

  // MSG_LANGUAGE: every text again.
  void LoadTexts(int languageIndex);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLabel* AddLabel(int id, std::string_view layoutKey);
  CPngButton* AddButton(int id, std::string_view layoutKey);
  void OpenHomepage();
  void OpenHelp();

  QString link_;
  QLabel* title_;
  QLabel* description_;
  QLabel* version_;
  QLabel* copyright_;
  QLabel* licence_;
  CPngButton* homepage_;
  CPngButton* help_;
  CPngButton* ok_;
};

}  // namespace tarvolin::ui
