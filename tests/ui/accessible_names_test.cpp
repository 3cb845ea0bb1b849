// What a screen reader reads of the main window: every picture button has a name
// from the language file (never a layout key), a key is named as printed on it and
// described by its assignment, and the names follow a change of language. Qt's
// own texts follow the language through Qt's translation.
#include <QCoreApplication>
#include <QRegularExpression>

#include "core/keys/key_lists.h"
#include "core/lang/language.h"
#include "support/qt_wait.h"
#include "ui/common/qt_translation.h"
#include "ui/common/texts.h"
#include "window_fixture.h"

namespace tarvolin::ui::test {
namespace {

constexpr KeyCode kKeyA = 0x01E;
constexpr KeyCode kKeyEsc = 0x001;
constexpr KeyCode kKeySpace = 0x039;

class AccessibleNamesTest : public WindowTest {
 protected:
  void TearDown() override {
    UseQtTranslation(0);
    WindowTest::TearDown();
  }
  CPngButton* KeyButton(KeyCode code) {
    for (const auto& key : MainKeyButtons())
      if (key.code == code) return Button(key.controlId);
    return nullptr;
  }
};

TEST_F(AccessibleNamesTest, EveryPictureButtonIsNamedInBothLanguagesNeverByItsLayoutKey) {
  Connect();
  const QRegularExpression layoutKey(QStringLiteral("^[A-Z][A-Z0-9]*(_[A-Za-z0-9]+)+$"));
  for (int language : {0, 1}) {
    window->LanguageChanged(language);
    for (CPngButton* b : window->findChildren<CPngButton*>()) {
      const QString name = b->accessibleName();
      EXPECT_FALSE(name.trimmed().isEmpty()) << ControlIdOf(b) << " in language " << language;
      EXPECT_FALSE(layoutKey.match(name).hasMatch()) << name.toStdString();
    }
    const struct {
      int id;
      const char* key;
    } named[] = {{kIdReport1, "MAIN_REPORT_RATE1"}, {kIdReport4, "MAIN_REPORT_RATE4"}, {kIdFlip1, "MAIN_FLIP_F"},
                 {kIdWebLink, "MAIN_LINK_WEB"},     {kIdProfiles, "PROFILE_DLG_TITLE"}, {kIdApply, "PROFILE_APPLY"}};
    for (const auto& [id, key] : named) EXPECT_EQ(Button(id)->accessibleName(), LangText(key, language)) << key;
  }
  EXPECT_EQ(Button(kIdReport1)->accessibleName(), QStringLiteral("125 Hz"));
  EXPECT_EQ(Button(kIdFlip2)->accessibleName(), QStringLiteral("按键组 D1-D6"));
}

TEST_F(AccessibleNamesTest, KeysAreNamedAsPrintedAndDescribedByTheirAssignment) {
  Connect();
  window->LanguageChanged(0);
  const struct {
    KeyCode code;
    const char* english;
    const char* chinese;
  } keys[] = {{kKeyA, "A", "A"}, {kKeyEsc, "Esc", "Esc"}, {kKeySpace, "Space", "空格"}};
  for (const auto& k : keys) EXPECT_EQ(KeyButton(k.code)->accessibleName(), QString::fromUtf8(k.english));
  EXPECT_EQ(Button(GKeyButtons()[0])->accessibleName(), QStringLiteral("G1"));
  EXPECT_EQ(Button(kIdFirstD + 5)->accessibleName(), QStringLiteral("D6"));
  EXPECT_EQ(Button(kIdFn)->accessibleName(), QStringLiteral("Fn"));

  // The description is the caption of the assignment, as the tip shows it.
  // Unassigned, the tip only repeats the key's name: nothing more to say.
  CPngButton* caps = KeyButton(kCapsLock);
  EXPECT_EQ(caps->TooltipText(), QStringLiteral("Caps Lock"));
  EXPECT_TRUE(caps->accessibleDescription().isEmpty());
  AssignCapsToCtrl(session->ActiveProfile());
  ASSERT_EVENTUALLY(!caps->accessibleDescription().isEmpty(), kWaitMs);
  EXPECT_EQ(caps->accessibleName(), QStringLiteral("Caps Lock"));
  EXPECT_EQ(caps->accessibleDescription(), caps->TooltipText());

  window->LanguageChanged(1);
  for (const auto& k : keys) EXPECT_EQ(KeyButton(k.code)->accessibleName(), QString::fromUtf8(k.chinese));
}

TEST_F(AccessibleNamesTest, QtsOwnTextsFollowTheLanguage) {
  ASSERT_TRUE(UseQtTranslation(1));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
  EXPECT_FALSE(UseQtTranslation(0));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

}  // namespace
}  // namespace tarvolin::ui::test
