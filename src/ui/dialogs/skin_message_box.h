#pragma once
// The questions and messages of every window, in the skin's look: the dark face
// of the skin file "Message.ini", the program's caption as title, the text, and
// the skin's text buttons (OK alone, Yes and No, or Apply, Discard and Cancel).
// A real modal dialog: Return answers with the default button (OK, No or
// Cancel), Escape closes it with the same safe answer, and the window, its text
// and its buttons carry accessible names.
#include <QLabel>

#include "widgets/base_dialog.h"
#include "widgets/png_button.h"

namespace tarvolin::ui {

// Controls of the box (OK 1 and Cancel 2 as everywhere; Yes and No as the
// platform's boxes number them; Apply and Discard answer as Yes and No do).
inline constexpr int kIdMessageYes = 6;
inline constexpr int kIdMessageNo = 7;
inline constexpr int kIdMessageApply = kIdMessageYes;
inline constexpr int kIdMessageDiscard = kIdMessageNo;
inline constexpr int kIdMessageText = 1000;
inline constexpr int kIdMessageTitle = 1001;

class SkinMessageBox : public CBaseDialog {
  Q_OBJECT

 public:
  enum class Kind { kMessage, kQuestion, kApplyDiscardCancel };
  enum class Choice { kApply, kDiscard, kCancel };

  // Texts of the title and buttons in language `languageIndex`.
  SkinMessageBox(Kind kind, const QString& text, int languageIndex, QWidget* parent = nullptr);

  // The answer once closed: true for OK and Yes.
  bool Yes() const { return result() == QDialog::Accepted; }
  // The answer of kApplyDiscardCancel once closed.
  Choice Chosen() const;
  CPngButton* DefaultButton() const { return cancel_ ? cancel_ : no_ ? no_ : ok_; }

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
  CPngButton* cancel_ = nullptr;  // kApplyDiscardCancel, with Apply and Discard
};

}  // namespace tarvolin::ui
