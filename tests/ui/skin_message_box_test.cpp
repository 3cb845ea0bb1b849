// The skinned message box driven by control id and by keys on the offscreen
// platform: its answers, its texts in both languages, its dark face, and that the
// program's questions and messages are shown in it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <optional>

#include "core/lang/language.h"
#include "core/platform/app_paths.h"
#include "support/temp_dir.h"
#include "ui/common/control_ids.h"
#include "ui/dialogs/prompts.h"
#include "ui/dialogs/skin_message_box.h"
#include "ui/common/texts.h"
#include "widgets/png_button.h"

namespace tarvolin::ui {
namespace {

using Kind = SkinMessageBox::Kind;

// Each test builds boxes of one of the three kinds and checks what they show or how they are
// answered. Where input matters, Show opens the box without blocking, key or mouse events go to
// its controls, and the outcome is read from Yes() or Chosen() once the box has closed. Controls
// are found by id, and a null result means that this kind of box has no such button. The last test
// enters through the program's prompts instead, whose calls block, so its answer comes from a
// timer queued beforehand.
class SkinMessageBoxTest : public ::testing::Test {
 protected:
  // The paths are built as if the program sat in the test binaries' folder, and they are set
  // before any box is made.
  void SetUp() override { SetAppPaths(BuildAppPaths((tarvolin::test::BinDir() / "tarvolin").string())); }

  static void Show(SkinMessageBox& box) {
    // open() returns at once, where exec() would hold the test inside the box's own event loop
    // before it could send input.
    box.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QApplication::setActiveWindow(&box);
  }
  // A key as the user types it: to the control that has the focus.
  static void Press(SkinMessageBox& box, Qt::Key key) {
    // The focus is looked up again for every key, so after a Backtab the next key reaches the
    // newly focused button. A box without a focus widget gets the key itself.
    QWidget* target = box.focusWidget() ? box.focusWidget() : &box;
    QTest::keyClick(target, key);
  }
  static CPngButton* Button(SkinMessageBox& box, int id) { return FindControl<CPngButton>(&box, id); }
};

TEST_F(SkinMessageBoxTest, AQuestionIsAnsweredByKeysAndButtons) {
  // Each row uses either keys or a click. In the fourth, focus starts on No, Backtab moves it to
  // Yes and Return presses that button, so Yes() is true.
  const struct {
    const char* name;
    std::vector<Qt::Key> keys;
    std::optional<int> click;
    bool yes;
  } cases[] = {
      {"Return takes the default No", {Qt::Key_Return}, {}, false},
      {"Enter of the keypad too", {Qt::Key_Enter}, {}, false},
      {"Escape says No", {Qt::Key_Escape}, {}, false},
      {"Tab to Yes, then Return", {Qt::Key_Backtab, Qt::Key_Return}, {}, true},
      {"Tab to Yes, then Space", {Qt::Key_Backtab, Qt::Key_Space}, {}, true},
      {"a click on Yes", {}, kIdMessageYes, true},
      {"a click on No", {}, kIdMessageNo, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An answer closes the box, so every row needs a new one.
    SkinMessageBox box(Kind::kQuestion, QStringLiteral("Apply first?"), 0);
    Show(box);
    // The rows depend on this start: Return alone means No only because No has the focus, and one
    // Backtab reaches Yes.
    EXPECT_EQ(box.focusWidget(), Button(box, kIdMessageNo));
    for (Qt::Key key : c.keys) Press(box, key);
    if (c.click) QTest::mouseClick(Button(box, *c.click), Qt::LeftButton);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.Yes(), c.yes);
  }
}

TEST_F(SkinMessageBoxTest, AMessageHasOneOkThatReturnAndEscapeClose) {
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    SkinMessageBox box(Kind::kMessage, QStringLiteral("Saved."), 0);
    Show(box);
    EXPECT_NE(Button(box, kIdOk), nullptr);
    EXPECT_EQ(Button(box, kIdMessageYes), nullptr);
    EXPECT_EQ(Button(box, kIdMessageNo), nullptr);
    Press(box, key);
    EXPECT_FALSE(box.isVisible());
    // Unlike a question, a message counts as accepted even when Escape closes it.
    EXPECT_TRUE(box.Yes());
  }
}

TEST_F(SkinMessageBoxTest, ApplyDiscardCancelIsAnsweredByKeysAndButtons) {
  using Choice = SkinMessageBox::Choice;
  const struct {
    const char* name;
    std::vector<Qt::Key> keys;
    std::optional<int> click;
    Choice chosen;
  } cases[] = {
      {"Return takes the default Cancel", {Qt::Key_Return}, {}, Choice::kCancel},
      {"Escape cancels", {Qt::Key_Escape}, {}, Choice::kCancel},
      {"Tab back to Discard, then Return", {Qt::Key_Backtab, Qt::Key_Return}, {}, Choice::kDiscard},
      {"a click on Apply", {}, kIdMessageApply, Choice::kApply},
      {"a click on Discard", {}, kIdMessageDiscard, Choice::kDiscard},
      {"a click on Cancel", {}, kIdCancel, Choice::kCancel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SkinMessageBox box(Kind::kApplyDiscardCancel, QStringLiteral("Apply before you exit?"), 0);
    Show(box);
    // Cancel has to hold the focus first, so that a stray Return loses nothing and a single
    // Backtab lands on Discard.
    EXPECT_EQ(box.focusWidget(), Button(box, kIdCancel));
    EXPECT_EQ(Button(box, kIdOk), nullptr);
    for (Qt::Key key : c.keys) Press(box, key);
    if (c.click) QTest::mouseClick(Button(box, *c.click), Qt::LeftButton);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.Chosen(), c.chosen);
  }
}

TEST_F(SkinMessageBoxTest, TitleAndButtonsComeFromTheLanguageFilesAndNameThemselves) {
  const struct {
    int language;
    QString yes, no, ok, apply, discard, cancel;
  } cases[] = {{0, "Yes", "No", "OK", "Apply", "Discard", "Cancel"}, {1, "是", "否", "确定", "应用", "放弃", "取消"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    const QString title = LangText("MAIN_CAPTION", c.language);
    // An empty title would let the comparisons below pass by matching empty against empty.
    ASSERT_FALSE(title.isEmpty());
    // These boxes are never opened: the texts must be in place once the constructor returns.
    SkinMessageBox question(Kind::kQuestion, QStringLiteral("text"), c.language);
    EXPECT_EQ(question.windowTitle(), title);
    EXPECT_EQ(question.accessibleName(), title);
    EXPECT_EQ(question.accessibleDescription(), "text");
    EXPECT_EQ(FindControl<QLabel>(&question, kIdMessageTitle)->text(), title);
    EXPECT_EQ(FindControl<QLabel>(&question, kIdMessageText)->accessibleName(), "text");
    EXPECT_EQ(Button(question, kIdMessageYes)->text(), c.yes);
    EXPECT_EQ(Button(question, kIdMessageNo)->text(), c.no);
    EXPECT_EQ(Button(question, kIdMessageYes)->accessibleName(), c.yes);
    SkinMessageBox message(Kind::kMessage, QStringLiteral("text"), c.language);
    EXPECT_EQ(Button(message, kIdOk)->text(), c.ok);
    SkinMessageBox pending(Kind::kApplyDiscardCancel, QStringLiteral("text"), c.language);
    EXPECT_EQ(Button(pending, kIdMessageApply)->text(), c.apply);
    EXPECT_EQ(Button(pending, kIdMessageDiscard)->text(), c.discard);
    EXPECT_EQ(Button(pending, kIdCancel)->text(), c.cancel);
  }
}

TEST_F(SkinMessageBoxTest, ItsFaceIsTheDarkSkinPicture) {
  // The text is empty so that no letter can cover the pixel sampled in the middle.
  SkinMessageBox box(Kind::kMessage, QString(), 0);
  Show(box);
  ASSERT_TRUE(box.HasSkin());
  // The picture's size is taken in device-independent units, as widget sizes are, so the check
  // also holds on a scaled display.
  EXPECT_EQ(box.size(), box.Background().deviceIndependentSize().toSize());
  const QImage face = box.grab().toImage();
  // The middle of the (empty) text area shows the dark body.
  const QColor body = face.pixelColor(face.width() / 2, face.height() / 2);
  EXPECT_LT(body.lightness(), 60) << body.name().toStdString();
  box.accept();
}

TEST_F(SkinMessageBoxTest, ALongPathInTheTextWrapsInsideTheBox) {
  // The path is 14 + 6 * 22 + 10 = 156 characters without a single space, so wrapping at spaces
  // alone could not fit it.
  const QString path = "/home/someone/" + QString("very-long-folder-name/").repeated(6) + "backup.tvl";
  SkinMessageBox box(Kind::kMessage, "The file \"" + path + "\" is not a valid configuration file.", 0);
  Show(box);
  auto* text = FindControl<QLabel>(&box, kIdMessageText);
  // The minimum width covers the widest piece that cannot be broken; the next check makes sure
  // that the wrapped lines also fit in height.
  EXPECT_LE(text->minimumSizeHint().width(), text->width());
  EXPECT_LE(text->heightForWidth(text->width()), text->height());
  // Screen readers get the text as written.
  EXPECT_TRUE(text->accessibleName().contains(path));
  box.accept();
}

TEST_F(SkinMessageBoxTest, TheProgramsQuestionsAndMessagesAreShownInIt) {
  // The prompts every window uses, with nothing installed in their place.
  InstallPrompts(nullptr);
  const struct {
    bool question;
    int click;
    bool expected;
  } cases[] = {{true, kIdMessageYes, true}, {true, kIdMessageNo, false}, {false, kIdOk, true}};
  for (const auto& c : cases) {
    QString shown;
    // The prompt below does not return until its box is answered, so the click is queued first and
    // runs inside the box's event loop. Capturing locals by reference works because that happens
    // before the prompt returns.
    QTimer::singleShot(0, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      auto* box = qobject_cast<SkinMessageBox*>(modal);
      if (!box) {
        ADD_FAILURE() << "not the skinned box: " << (modal ? modal->metaObject()->className() : "nothing");
        // Another modal window must be closed here, or the blocked prompt would never return and
        // the test would hang.
        if (modal) modal->close();
        return;
      }
      shown = FindControl<QLabel>(box, kIdMessageText)->text();
      QTest::mouseClick(FindControl<CPngButton>(box, c.click), Qt::LeftButton);
    });
    // A message gives no answer, so its row just keeps this true; the No row proves that a
    // question really overwrites it.
    bool answer = true;
    if (c.question) answer = ActivePrompts().AskYesNo(nullptr, "KEY", QStringLiteral("Switch?"));
    else ActivePrompts().Message(nullptr, "KEY", QStringLiteral("Switch?"));
    EXPECT_EQ(shown, "Switch?");
    EXPECT_EQ(answer, c.expected);
  }
}

}  // namespace
}  // namespace tarvolin::ui
