// The lighting panel's visibility table, effect by effect over every id a
// keyboard can offer, against the lists of what each group is shown for.
#include <gtest/gtest.h>

#include <set>

#include "ui/lighting/lighting_visibility.h"

namespace tarvolin::ui {
namespace {

std::set<int> Range(int first, int last) {
  std::set<int> out;
  for (int i = first; i <= last; ++i) out.insert(i);
  return out;
}

TEST(LightingVisibility, EveryEffectShowsExactlyItsGroups) {
  const std::set<int> known = [] {
    std::set<int> s = Range(1, 23);
    s.insert({25, 26, 27, 28, 29, 254});
    return s;
  }();
  std::set<int> speed = Range(3, 20);
  speed.insert({22, 23, 26, 27, 28, 29});
  const std::set<int> direction = {5, 6, 7, 8, 14, 22, 27, 28};

  for (int effect = 0; effect <= 255; ++effect) {
    SCOPED_TRACE(effect);
    const bool isKnown = known.count(effect) != 0;
    PanelGroups expected;
    expected.effectList = true;  // kept even for unknown ids, so the user can leave them
    expected.brightness = isKnown && effect != 21;
    expected.speed = speed.count(effect) != 0;
    expected.direction = direction.count(effect) != 0;
    expected.perKeyTools = effect == 254;
    expected.colours = isKnown;  // the table does not say which colour: all of them
    EXPECT_EQ(PanelVisibility(effect, true), expected);
    EXPECT_EQ(PanelVisibility(effect, false), PanelGroups{});  // a closed panel shows nothing
  }
}

TEST(LightingVisibility, DirectionPlacesAndPictures) {
  struct Case {
    int effect;
    std::string_view suffix;
    std::string_view firstUp, firstDown, secondUp, secondDown;
  };
  const Case cases[] = {
      {5, "2", "leftup.bmp", "leftdown.bmp", "rightup.bmp", "rightdown.bmp"},
      {7, "2", "kuosan.bmp", "kuosandown.bmp", "julong.bmp", "julongdown.bmp"},
      {8, "2", "leftup.bmp", "leftdown.bmp", "rightup.bmp", "rightdown.bmp"},
      {4, "3", "leftup.bmp", "leftdown.bmp", "rightup.bmp", "rightdown.bmp"},
      {14, "", "upup.bmp", "updown.bmp", "downup.bmp", "downdown.bmp"},
      {6, "", "leftup.bmp", "leftdown.bmp", "rightup.bmp", "rightdown.bmp"},
      {28, "", "leftup.bmp", "leftdown.bmp", "rightup.bmp", "rightdown.bmp"},
      {254, "", "leftup.bmp", "leftdown.bmp", "rightup.bmp", "rightdown.bmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effect);
    EXPECT_EQ(DirectionLayoutSuffix(c.effect), c.suffix);
    const DirectionPictureNames names = DirectionPictures(c.effect);
    EXPECT_EQ(names.firstUp, c.firstUp);
    EXPECT_EQ(names.firstDown, c.firstDown);
    EXPECT_EQ(names.secondUp, c.secondUp);
    EXPECT_EQ(names.secondDown, c.secondDown);
  }
}

}  // namespace
}  // namespace tarvolin::ui
