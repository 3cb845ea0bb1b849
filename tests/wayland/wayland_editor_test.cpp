// The main window and the key editor on a Wayland compositor, run by
// run_under_weston.sh (which fails the run on any Qt message that Wayland lacks a
// window operation): the real editor opens from a click on a key button, found by
// its control id, and maps as a window of its own.
#include <QGuiApplication>
#include <QTimer>

#include "core/lighting/led_table.h"
#include "ui/key_editor/key_editor_window.h"
#include "ui/window_fixture.h"

namespace tarvolin::ui::test {
namespace {

constexpr KeyCode kCapsLock = 0x3A;  // set-1 make code

class WaylandWindowTest : public WindowTest {};

TEST_F(WaylandWindowTest, KeyButtonOpensTheEditorOnWayland) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
  Connect();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), kWaitMs));
  KeyEditorWindow editorWindow(*window);
  window->SetKeyEditor(&editorWindow);

  const std::optional<int> caps = ControlOfKeyCode(kCapsLock);
  ASSERT_TRUE(caps);
  // The editor is modal: what it shows is checked from inside its own event loop,
  // which the check then ends by cancelling the editor.
  bool opened = false, exposed = false, mainStaysVisible = false;
  QTimer inside;
  inside.setSingleShot(true);
  QObject::connect(&inside, &QTimer::timeout, [&] {
    opened = editorWindow.IsOpen();
    exposed = QTest::qWaitForWindowExposed(editorWindow.Editor(), kWaitMs);
    mainStaysVisible = window->isVisible();
    editorWindow.CloseIfOpen(CloseMode::kAsk);
  });
  inside.start(0);
  Click(*caps);
  EXPECT_TRUE(opened);
  EXPECT_TRUE(exposed);
  EXPECT_TRUE(mainStaysVisible);
  EXPECT_FALSE(editorWindow.IsOpen());
  window->SetKeyEditor(nullptr);
}

}  // namespace
}  // namespace tarvolin::ui::test
