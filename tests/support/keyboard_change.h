#pragma once
// Another program's change, made in a virtual keyboard's memory directly: key
// `code` of hardware profile `profile` sends `target`. What the keyboard's own
// factory page says the key is decides the entry's position.
#include "core/keys/key_assignment.h"
#include "core/keys/key_code.h"
#include "core/keys/key_map.h"
#include "vkbd/virtual_keyboard.h"

namespace tarvolin::test {

inline bool ChangeKeyInKeyboard(vkbd::VirtualKeyboard& keyboard, int profile, KeyCode code, KeyCode target) {
  return keyboard.Edit([&](vkbd::FirmwareMemory& m) {
    for (std::size_t p = 0; p < kKeyMapPositions; ++p) {
      const KeyMapEntry factory = KeyMapEntryAt(m.defaultPage, p);
      if (KeyCodeOfKeyMapEntry(factory) != code) continue;
      KeyAssignment entry;
      entry.type = kAssignSingleKey;
      entry.value = target;
      SetKeyMapEntry(m.pages[static_cast<std::size_t>(profile)], p, EncodeKeyAssignment(entry, factory, {}));
    }
  });
}

}  // namespace tarvolin::test
