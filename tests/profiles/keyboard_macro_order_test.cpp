// Knowing when the keyboard's macros move to other positions.
#include <gtest/gtest.h>

#include "core/document/keyboard_macro_order.h"

namespace tarvolin {
namespace {

std::vector<MacroRecord> List(std::initializer_list<std::uint16_t> ids) {
  std::vector<MacroRecord> list;
  for (auto id : ids) {
    MacroRecord m;
    m.id = id;
    list.push_back(m);
  }
  return list;
}

TEST(KeyboardMacroOrder, UnknownOrderNeverCountsAsMoved) {
  ForgetKeyboardMacroOrder();
  EXPECT_FALSE(KeyboardMacroPositionsMoved(List({})));
  EXPECT_FALSE(KeyboardMacroPositionsMoved(List({5, 1})));
}

TEST(KeyboardMacroOrder, MovedWhenAKnownMacroIsGoneOrElsewhere) {
  RememberKeyboardMacroOrder(List({1, 2, 3}));
  struct Case {
    std::vector<MacroRecord> list;
    bool moved;
  };
  const Case cases[] = {
      {List({1, 2, 3}), false},
      {List({1, 2, 3, 4}), false},  // appended: old positions keep their macros
      {List({1, 2}), true},         // last one deleted
      {List({2, 3}), true},         // first one deleted: the others move up
      {List({1, 3, 2}), true},
      {List({1, 2, 7}), true},      // replaced by a macro with another identifier
      {List({}), true},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyboardMacroPositionsMoved(c.list), c.moved) << c.list.size();
  ForgetKeyboardMacroOrder();
  EXPECT_FALSE(KeyboardMacroPositionsMoved(List({})));
}

}  // namespace
}  // namespace tarvolin
