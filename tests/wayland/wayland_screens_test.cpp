// The main window follows the screen it is on, run by run_under_sway.sh: a
// headless Sway with an output of scale 1 (HEADLESS-1) and one of scale 2
// (HEADLESS-2). Moved by the compositor from one to the other, the window draws
// the skin's @2x pictures on the second, and the plain ones again back on the
// first: its background and the shared sheets its buttons are cut from.
#include <unistd.h>

#include <QGuiApplication>
#include <QScreen>

#include <string>

#include "support/child_process.h"
#include "ui/window_fixture.h"

namespace tarvolin::ui::test {
namespace {

class WaylandScreensTest : public WindowTest {
 protected:
  // Moves this process's window through the compositor's IPC, as a user's key
  // binding would. The compositor lists the window once its first picture is
  // committed, which may come after Qt calls it exposed.
  static void MoveTo(const std::string& output) {
    const std::string command = "[pid=" + std::to_string(::getpid()) + "] move container to output " + output;
    tarvolin::test::ChildResult moved;
    const bool done = QTest::qWaitFor(
        [&] {
          moved = tarvolin::test::RunProgram(
              {"/usr/bin/env", "swaymsg", "-s", qEnvironmentVariable("SWAYSOCK").toStdString(), command});
          return moved.exit == 0;
        },
        kWaitMs);
    ASSERT_TRUE(done) << command << ": " << moved.out << moved.err;
  }
  qreal BackgroundRatio() const { return window->Background().devicePixelRatio(); }
  qreal SheetRatio() {
    const ImageSheet* sheet = Button(kIdApply)->SheetFor(CPngButton::SheetState::kNormal);
    return sheet ? sheet->ratio : 0;
  }
  QString ScreenName() const { return window->screen() ? window->screen()->name() : QString(); }
};

TEST_F(WaylandScreensTest, ThePicturesFollowTheScaleOfTheOutputTheWindowIsOn) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
  ASSERT_FALSE(qEnvironmentVariableIsEmpty("SWAYSOCK")) << "run by run_under_sway.sh";
  ASSERT_EQ(QGuiApplication::screens().size(), 2);
  Connect();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), kWaitMs));

  const struct {
    const char* output;
    qreal ratio;
  } steps[] = {{"HEADLESS-1", 1.0}, {"HEADLESS-2", 2.0}, {"HEADLESS-1", 1.0}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.output);
    ASSERT_NO_FATAL_FAILURE(MoveTo(step.output));
    ASSERT_EVENTUALLY(ScreenName() == QLatin1String(step.output), kWaitMs);
    ASSERT_EVENTUALLY(window->devicePixelRatioF() == step.ratio, kWaitMs);
    EXPECT_EQ(BackgroundRatio(), step.ratio);
    EXPECT_EQ(SheetRatio(), step.ratio);
    // What the window draws comes from that set: a grab at the screen's ratio
    // holds as many pixels as the picture.
    const QPixmap drawn = window->grab();
    EXPECT_EQ(drawn.devicePixelRatio(), step.ratio);
    EXPECT_EQ(drawn.size(), window->Background().size());
  }
}

}  // namespace
}  // namespace tarvolin::ui::test
