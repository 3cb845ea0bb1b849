// Where the key editor opens beside the clicked button, on a 1920 x 1040 work area.
#include <gtest/gtest.h>

#include "ui/key_editor/editor_placement.h"

namespace tarvolin {
namespace {

struct PlacementCase {
  const char* name;
  QRect button;
  QPoint expected;
};

class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, FourTriesThenBelowRight) {
  const QRect available(0, 0, 1920, 1040);
  const QSize editor(560, 430);
  EXPECT_EQ(PlaceBesideButton(editor, GetParam().button, available), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Editor, Placement,
    ::testing::Values(PlacementCase{"BelowRight", QRect(100, 100, 40, 40), QPoint(140, 140)},
                      PlacementCase{"AboveRight", QRect(100, 800, 40, 40), QPoint(140, 370)},
                      PlacementCase{"BelowLeft", QRect(1700, 100, 40, 40), QPoint(1140, 140)},
                      PlacementCase{"AboveLeft", QRect(1700, 800, 40, 40), QPoint(1140, 370)},
                      PlacementCase{"AboveLeftCorner", QRect(1880, 1000, 40, 40), QPoint(1320, 570)}),
    [](const auto& param) { return std::string(param.param.name); });

// Where no side fits, below-right is pushed back into the work area, so that the
// editor's OK, Cancel and Apply along its bottom edge stay on the screen.
struct ClampCase {
  const char* name;
  QRect available;
  QRect button;
  QPoint expected;
};

class Clamped : public ::testing::TestWithParam<ClampCase> {};

TEST_P(Clamped, NowhereFitsGivesBelowRightInsideTheWorkArea) {
  const QSize editor(560, 430);
  const ClampCase& c = GetParam();
  const QPoint at = PlaceBesideButton(editor, c.button, c.available);
  EXPECT_EQ(at, c.expected);
  if (c.available.width() >= editor.width() && c.available.height() >= editor.height()) {
    EXPECT_TRUE(c.available.contains(QRect(at, editor)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Editor, Clamped,
    ::testing::Values(
        ClampCase{"Small", QRect(0, 0, 800, 600), QRect(300, 200, 40, 40), QPoint(240, 170)},
        // 1366 x 768 with a 28-pixel panel at the bottom: a home-row key.
        ClampCase{"Laptop", QRect(0, 0, 1366, 740), QRect(420, 330, 40, 40), QPoint(460, 310)},
        // The same screen with its panel on top: the area starts at y = 28.
        ClampCase{"PanelOnTop", QRect(0, 28, 1366, 740), QRect(420, 360, 40, 40), QPoint(460, 338)},
        // A screen smaller than the editor: its top-left corner stays reachable.
        ClampCase{"TinyScreen", QRect(0, 0, 500, 400), QRect(200, 150, 40, 40), QPoint(0, 0)}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Placement, ScreensBesideTheFirstCount) {
  // A second screen to the right: the window stays on the button's screen.
  const QRect second(1920, 0, 1280, 1024);
  EXPECT_EQ(PlaceBesideButton({560, 430}, QRect(3000, 100, 40, 40), second), QPoint(2440, 140));
  EXPECT_EQ(CentreIn({560, 430}, second), QPoint(1920 + 360, 297));
}

}  // namespace
}  // namespace tarvolin
