/*
 * Keeps the lighting effects in one fixed, compile-time table and hands it out whole or one row at
 * a time. Both functions return views into that static array, so the results stay valid for the
 * whole run and are not the caller's to free. LightSetEffect uses the lookup to turn away ids
 * without a row.
 */
#include "core/lighting/effect_table.h"

#include <algorithm>
#include <array>

namespace tarvolin {

namespace {

using D = DirectionKind;

// Id 24 has no row, so a position in the array says nothing about the id; find rows by id.
constexpr std::array<EffectInfo, 29> kEffects{{
    {1, true, false, D::None, false},
    {2, true, false, D::None, false},
    {3, true, true, D::None, false},
    {4, true, true, D::None, false},
    {5, true, true, D::LeftRight, false},
    {6, true, true, D::LeftRight, false},
    {7, true, true, D::SpreadGather, false},
    {8, true, true, D::LeftRight, false},
    {9, true, true, D::None, false},
    {10, true, true, D::None, false},
    {11, true, true, D::None, false},
    {12, true, true, D::None, false},
    {13, true, true, D::None, false},
    {14, true, true, D::UpDown, false},
    {15, true, true, D::None, false},
    {16, true, true, D::None, false},
    {17, true, true, D::None, false},
    {18, true, true, D::None, false},
    {19, true, true, D::None, false},
    {20, true, true, D::None, false},
    {21, false, false, D::None, false},
    {22, true, true, D::LeftRight, false},
    {23, true, true, D::None, false},
    {25, true, false, D::None, false},
    {26, true, true, D::None, false},
    {27, true, true, D::LeftRight, false},
    {28, true, true, D::LeftRight, false},
    {29, true, true, D::None, false},
    {kEffectUserKeys, true, false, D::None, true},
}};

// Removing a row without lowering the array size leaves a zero id after 254, which fails here. Two
// equal ids would pass.
static_assert(std::is_sorted(kEffects.begin(), kEffects.end(),
                             [](const EffectInfo& a, const EffectInfo& b) { return a.id < b.id; }));

}  // namespace

std::span<const EffectInfo> EffectTable() { return kEffects; }

// The comparison is made on ints, so 257 finds nothing instead of wrapping to 1.
const EffectInfo* FindEffect(int id) {
  const auto it = std::find_if(kEffects.begin(), kEffects.end(),
                               [id](const EffectInfo& e) { return e.id == id; });
  return it == kEffects.end() ? nullptr : &*it;
}

}  // namespace tarvolin
