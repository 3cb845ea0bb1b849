#pragma once
// The lighting effects the application knows, with the options each one offers.
// The keyboard announces the ids it offers in its information block; an id that is
// not in this table may be listed, but selecting it sends nothing.
#include <cstdint>
#include <span>

namespace tarvolin {

inline constexpr int kEffectDefault = 1;    // the effect of the default reset
inline constexpr int kEffectWithOption = 2; // record byte 18 is its option flag
inline constexpr int kEffectUserKeys = 254; // user-defined per-key effect

// What the two direction values of record byte 4 mean for an effect.
enum class DirectionKind : std::uint8_t {
  None,
  LeftRight,     // 255 left, 0 right
  SpreadGather,  // 255 spread, 0 gather
  UpDown,        // 255 up, 0 down
};

struct EffectInfo {
  std::uint8_t id;
  bool brightness;      // the brightness byte applies
  bool speed;           // the speed byte applies
  DirectionKind direction;
  bool perKeyTools;     // per-key maps, paint and erase
};

// Every effect the application can select, in id order.
std::span<const EffectInfo> EffectTable();
// The row of an id, or nullptr for an id outside the table.
const EffectInfo* FindEffect(int id);

}  // namespace tarvolin
