#pragma once
// Find-as-you-type for one of the key editor's lists: a line the user types into
// and, under it, the entries whose names (in any language) hold what was typed.
// The drop-down opens as the user types (or presses Down) and closes on a pick,
// on Escape and when the focus leaves. Down and Up move in it, Return picks;
// a click on an entry picks it. Picking hands the entry's position in the full
// list to the owner, which chooses it exactly as its own list would.
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>


namespace tarvolin {

class FindField : public QLineEdit {
  Q_OBJECT

 public:
  struct Entry {
    QString shown;                   // the row's text, in the shown language
    std::vector<std::string> names;  // every name the entry is found by
    QString note;                    // why it cannot be chosen: the row is grey and says so
  };
  using Pick = std::function<void(int position)>;

  explicit FindField(QWidget* parent);

  void SetEntries(std::vector<Entry> entries);
  void SetPick(Pick pick) { pick_ = std::move(pick); }
  // The text of the drop-down's row when nothing matches.
  void SetNothingText(const QString& text) { nothing_ = text; }

  // The drop-down and the full-list positions of its rows (what a user sees).
  QListWidget* Results() const { return results_; }
  const std::vector<int>& ShownPositions() const { return shown_; }
  // Picks the drop-down's row (what a click on it does).
  void PickRow(int row);
  void CloseResults();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Refilter();
  void OpenResults();
  void Step(int by);

  std::vector<Entry> entries_;
  std::vector<int> shown_;
  Pick pick_;
  QString nothing_;
  QPointer<QListWidget> results_;
};

}  // namespace tarvolin
