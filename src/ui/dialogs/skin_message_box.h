#pragma once
// The questions and messages of every window, in the skin's look: the dark face
// of the skin file "Message.ini", the program's caption as title, the text, and
// the skin's text buttons (OK alone, or Yes and No). A real modal dialog: Return
// answers with the default button (OK, or No), Escape closes it (OK, or No), and
// the window, its text and its buttons carry accessible names.
#include <QLabel>

#include "widgets/base_dialog.h"
#include "widgets/png_button.h"

namespace tarvolin::ui {

// Controls of the box (OK 1 as everywhere; Yes and No as the platform's boxes number them).
inline constexpr int kIdMessageYes = 6;
inline constexpr int kIdMessageNo = 7;
inline constexpr int kIdMessageText = 1000;
inline constexpr int kIdMessageTitle = 1001;

class SkinMessageBox : public CBaseDialog {
  Q_OBJECT

 public:
  enum class Kind { kMessage, kQuestion };

  // Texts of the title and buttons in language `languageIndex`.
  SkinMessageBox(Kind kind, const QString& text, int languageIndex, QWidget* parent = nullptr);

  // The answer once closed: true for OK and Yes.
  bool Yes() const { return result() == QDialog::Accepted; }
  CPngButton* DefaultButton() const { return no_ ? no_ : ok_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  CPngButton* AddButton(int id, std::string_view layoutKey, const QString& caption);

  QLabel* title_ = nullptr;
  QLabel* text_ = nullptr;
  CPngButton* ok_ = nullptr;   // kMessage
  CPngButton* yes_ = nullptr;  // kQuestion
  CPngButton* no_ = nullptr;   // kQuestion
};

}  // namespace tarvolin::ui
