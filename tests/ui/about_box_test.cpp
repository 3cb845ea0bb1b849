// The about box in the skin's look, driven by control id: what it shows, its
// homepage and help buttons, and the message when no browser can open them (the
// offscreen platform opens no address, as a desktop without a browser does).
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>

#include "core/lang/language.h"
#include "support/qt_wait.h"
#include "ui/common/help.h"
#include "ui/common/texts.h"
#include "ui/dialogs/about_box.h"
#include "window_fixture.h"

namespace tarvolin::ui::test {
namespace {

class AboutBoxTest : public WindowTest {
 protected:
  AboutBox& OpenBox() {
    MakeWindow();
    window->Command(kCmdAbout);
    EXPECT_TRUE(window->About());
    return *window->About();
  }
  static QString TextOf(AboutBox& box, int id) {
    auto* label = FindControl<QLabel>(&box, id);
    EXPECT_NE(label, nullptr) << id;
    return label ? label->text() : QString();
  }
  void ClickIn(AboutBox& box, int id) {
    auto* button = FindControl<CPngButton>(&box, id);
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
  }
};

TEST_F(AboutBoxTest, ShowsNameVersionCopyrightAndLicenceInTheSkinsLook) {
  AboutBox& box = OpenBox();
  const int l = GetLanguageIndex();
  EXPECT_TRUE(box.HasSkin());
  EXPECT_EQ(TextOf(box, kAboutTitleId), LangText("LANG_ABOUT_TITLE", l));
  EXPECT_EQ(TextOf(box, kAboutDescriptionId), LangText("GUANYU_JIESHAO", l));
  EXPECT_EQ(TextOf(box, kAboutCopyrightId), LangText("GUANYU_BANQUAN", l));
  EXPECT_EQ(TextOf(box, kAboutLicenceId), LangText("ABOUT_LICENCE", l));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^Version \\d+\\.\\d+\\.\\d+$")).match(TextOf(box, kAboutVersionId)).hasMatch())
      << TextOf(box, kAboutVersionId).toStdString();
  // No address to copy by hand: the homepage and the help are buttons, their
  // places in their tooltips.
  for (int id : {kAboutDescriptionId, kAboutCopyrightId, kAboutLicenceId, kAboutVersionId}) {
    EXPECT_FALSE(TextOf(box, id).contains(QStringLiteral("file://"))) << id;
  }
  auto* homepage = FindControl<CPngButton>(&box, kAboutLinkId);
  auto* help = FindControl<CPngButton>(&box, kAboutHelpId);
  ASSERT_NE(homepage, nullptr);
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(homepage->accessibleName(), LangText("ABOUT_HOMEPAGE", l));
  EXPECT_EQ(help->accessibleName(), LangText("ABOUT_HELP", l));
  EXPECT_EQ(homepage->TooltipText(), WebLinkTarget(window->WebLink(0), l).toDisplayString());
  EXPECT_EQ(help->TooltipText(), HelpPageUrl(l).toDisplayString(QUrl::PreferLocalFile));
  // Every control inside the box, none over another.
  std::vector<QRect> places;
  for (int id : {kAboutTitleId, kAboutDescriptionId, kAboutVersionId, kAboutCopyrightId, kAboutLicenceId, kAboutLinkId,
                 kAboutHelpId, kIdOk}) {
    auto* w = FindControl<QWidget>(&box, id);
    ASSERT_NE(w, nullptr) << id;
    EXPECT_TRUE(box.rect().contains(w->geometry())) << id;
    // A text that needs more lines than its place has is cut off.
    if (auto* label = qobject_cast<QLabel*>(w)) {
      EXPECT_LE(label->heightForWidth(label->width()), label->height()) << id;
    }
    for (const QRect& other : places) EXPECT_FALSE(other.intersects(w->geometry())) << id;
    places.push_back(w->geometry());
  }
  ClickIn(box, kIdOk);
  ASSERT_EVENTUALLY(!window->About(), kWaitMs);
}

TEST_F(AboutBoxTest, HelpAndHomepageWithoutABrowserSaySoWithTheAddress) {
  AboutBox& box = OpenBox();
  const int l = GetLanguageIndex();
  ClickIn(box, kAboutHelpId);
  ClickIn(box, kAboutLinkId);
  ASSERT_EQ(prompts.messages, (std::vector<std::string>{"LINK_NO_BROWSER", "LINK_NO_BROWSER"}));
  EXPECT_TRUE(prompts.texts[0].contains(HelpPageUrl(l).toDisplayString(QUrl::PreferLocalFile)))
      << prompts.texts[0].toStdString();
  EXPECT_TRUE(prompts.texts[1].contains(WebLinkTarget(window->WebLink(0), l).toDisplayString()))
      << prompts.texts[1].toStdString();
  // F1 in the box is the help too.
  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QApplication::sendEvent(&box, &f1);
  EXPECT_EQ(prompts.messages.size(), 3u);
  box.close();
}

TEST_F(AboutBoxTest, TheMainWindowsHelpAndGlobeSaySoTooWhenNothingOpensThem) {
  Connect();
  Click(kIdHelp);
  Click(kIdWebLink);
  ASSERT_EQ(prompts.messages, (std::vector<std::string>{"LINK_NO_BROWSER", "LINK_NO_BROWSER"}));
  const int l = GetLanguageIndex();
  EXPECT_TRUE(prompts.texts[0].contains(HelpPageUrl(l).toDisplayString(QUrl::PreferLocalFile)));
  EXPECT_TRUE(prompts.texts[1].contains(WebLinkTarget(window->WebLink(0), l).toDisplayString()));
}

}  // namespace
}  // namespace tarvolin::ui::test
