#pragma once
// A macro of `actions` steps, as long as the benchmarks need to fill the macro area.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/keys/macro_record.h"

namespace tarvolin {

inline MacroRecord FullMacro(std::uint16_t id, std::size_t actions) {
  MacroRecord m;
  m.id = id;
  m.name = std::u16string(20, u'm');
  for (std::size_t i = 0; i < actions; ++i) {
    m.actions.push_back({10, static_cast<std::uint16_t>(0x1E + i % 30), static_cast<std::uint16_t>(i % 2)});
  }
  return m;
}

}  // namespace tarvolin
