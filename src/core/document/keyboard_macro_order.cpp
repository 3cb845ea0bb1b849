/*
 * Keeps one process-wide list of macro identifiers by position and compares later macro lists with
 * it. Its own mutex guards the list, so callers need no other lock for it.
 */
#include "core/document/keyboard_macro_order.h"

#include <cstdint>
#include <mutex>
#include <optional>

namespace tarvolin {

namespace {

struct KnownOrder {
  std::mutex lock;  // a leaf: nothing else is taken while it is held
  // No value means the order is unknown; an empty list means the keyboard is known to hold no
  // macros.
  std::optional<std::vector<std::uint16_t>> ids;
};

KnownOrder& Known() {
  static KnownOrder known;
  return known;
}

}  // namespace

void RememberKeyboardMacroOrder(const std::vector<MacroRecord>& macros) {
  std::vector<std::uint16_t> ids;
  ids.reserve(macros.size());
  for (const auto& m : macros) ids.push_back(m.id);
  std::scoped_lock lock(Known().lock);
  Known().ids = std::move(ids);
}

void ForgetKeyboardMacroOrder() {
  std::scoped_lock lock(Known().lock);
  Known().ids.reset();
}

bool KeyboardMacroPositionsMoved(const std::vector<MacroRecord>& macros) {
  std::scoped_lock lock(Known().lock);
  if (!Known().ids) return false;
  const auto& ids = *Known().ids;
  if (macros.size() < ids.size()) return true;
  // Known {5, 7} against {5, 7, 9} gives false, since appending moves nothing; against {7, 5} it
  // gives true at once.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (macros[i].id != ids[i]) return true;
  }
  return false;
}

}  // namespace tarvolin
