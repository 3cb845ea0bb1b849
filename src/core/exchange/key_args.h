#pragma once
// Keys named in text, on the command line and in JSON profile files: a key-table
// English name as `tarvolinctl keys` prints it (any letter case), a key code
// written 0x..., or G1..G9.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/keys/key_code.h"

namespace tarvolin {

struct KeyArgument {
  KeyCode code = kNoKey;  // the key; kNoKey for a G key
  int gKey = -1;          // 0..8 for G1..G9, -1 for a key

  bool IsGKey() const { return gKey >= 0; }
  // Index of the key's entry in an assignment table: its key row, or 0x100 + n.
  std::uint16_t EntryIndex() const;
};

// nullopt with a message in `error` when the text names no key.
std::optional<KeyArgument> ParseKeyArgument(std::string_view text, std::string& error);
// The same without G keys, for places that need a key code (a single-key target).
std::optional<KeyCode> ParseKeyCodeArgument(std::string_view text, std::string& error);

}  // namespace tarvolin
