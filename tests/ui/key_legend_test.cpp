// The assignment legends on the key faces: short names of media keys and
// functions, and every legend readable on the narrow keys and the low G keys.
#include <QFontMetrics>

#include "core/document/profile_store.h"
#include "core/keys/key_lists.h"
#include "core/lighting/led_table.h"
#include "ui/main_window/key_cap_button.h"
#include "window_fixture.h"

namespace tarvolin::ui::test {
namespace {

constexpr int kG1 = 1000;
constexpr int kG2 = 1001;

struct LegendCase {
  int controlId;
  int entryIndex;
  KeyAssignment entry;
  const char* shown;  // what the face must show whole; nullptr: cut, but its start kept
};

class KeyLegendTest : public WindowTest {
 protected:
  KeyCapButton* Assign(const LegendCase& c) {
    EditKeys([&c](Document& d) { *KeyAssignmentAt(d, 0, c.entryIndex) = c.entry; });
    return window->KeyButtonOf(c.controlId);
  }
};

TEST_F(KeyLegendTest, LegendsAreReadableOnEveryKeySize) {
  Connect();
  EditKeys([](Document& d) { d.macros.push_back(MacroRecord{u"Greet", 1, 0, 1, {}}); });
  const int f12 = *ControlOfKeyCode(0x58);
  const int scrollLock = *ControlOfKeyCode(0x46);
  const LegendCase cases[] = {
      {f12, int(KeyRowOf(0x58)), {kAssignMediaKey, 0, 0, 0, 0}, "Player"},
      {scrollLock, int(KeyRowOf(0x46)), {kAssignFunctionKey, 0, 0, 0, 0}, "WinLk"},
      {*ControlOfKeyCode(0x3A), int(KeyRowOf(0x3A)), {kAssignSingleKey, 0, 0x1D, 0, 0}, "Ctrl"},
      {kG1, int(GKeyIndex(0)), {kAssignPlayMacro, 1, 1, 0, 0}, "M: Greet"},
      {kG2, int(GKeyIndex(1)), {kAssignMediaKey, 0, 7, 0, 0}, "Mute"},
      {kG2, int(GKeyIndex(1)), {kAssignFunctionKey, 0, 10, 0, 0}, "Reset"},
      // A key name too long for a one-unit key keeps its start.
      {f12, int(KeyRowOf(0x58)), {kAssignSingleKey, 0, 0x0E, 0, 0}, nullptr},
  };
  for (const LegendCase& c : cases) {
    KeyCapButton* button = Assign(c);
    ASSERT_NE(button, nullptr) << c.controlId;
    const QString shown = button->ShownLegend();
    if (c.shown) {
      EXPECT_EQ(shown, QString::fromUtf8(c.shown)) << c.controlId;
    } else {
      EXPECT_NE(shown, button->Legend()) << c.controlId;
      EXPECT_TRUE(button->Legend().startsWith(shown.left(4))) << shown.toStdString();
    }
    // The tooltip names the whole assignment.
    EXPECT_TRUE(button->TooltipText().contains(QStringLiteral("[custom]"))) << button->TooltipText().toStdString();
  }
}

TEST_F(KeyLegendTest, ADefaultKeyShowsNoLegend) {
  Connect();
  const LegendCase reset{kG2, int(GKeyIndex(1)), {}, nullptr};
  EXPECT_TRUE(Assign(reset)->ShownLegend().isEmpty());
}

}  // namespace
}  // namespace tarvolin::ui::test
