/*
 * Turns a lighting edit held as plain data into one call on the lighting operations, and hands
 * that call's result code back unchanged. The edit's single integer reaches an operation as it is,
 * as a colour or as an on/off flag, while the toggles without an argument and the reset ignore it.
 */
#include "core/app/session_light.h"

#include "core/lighting/light_ops.h"

namespace tarvolin {

int RunLightEdit(const LightEdit& edit, LightState& s, DeviceLink& link) {
  const int v = edit.value;
  // Cast ahead of the switch for every edit, but read only by the five colour cases; 0x000000FF
  // has just the red byte set.
  const auto colour = static_cast<LightColour>(v);
  switch (edit.op) {
    case LightOp::kEffect: return LightSetEffect(s, link, v);
    case LightOp::kBrightness: return LightSetBrightness(s, link, v);
    case LightOp::kSpeed: return LightSetSpeed(s, link, v);
    case LightOp::kUserSlot: return LightSetUserSlot(s, link, v);
    case LightOp::kVariant: return LightSetVariant(s, link, v);
    case LightOp::kToggleMulticolour: return LightToggleMulticolour(s, link);
    case LightOp::kColourA: return LightSetColourA(s, link, colour);
    case LightOp::kColourB: return LightSetColourB(s, link, colour);
    case LightOp::kColourC: return LightSetColourC(s, link, colour);
    case LightOp::kColourD: return LightSetColourD(s, link, colour);
    case LightOp::kColourE: return LightSetColourE(s, link, colour);
    case LightOp::kToggleColourD: return LightToggleColourD(s, link);
    case LightOp::kToggleColourE: return LightToggleColourE(s, link);
    case LightOp::kTool: return LightSetTool(s, link, v);
    case LightOp::kPresetColour: return LightSetPresetColour(s, link, v);
    case LightOp::kTrigger: return LightSetTrigger(s, link, v);
    case LightOp::kToggleKey: return LightToggleKey(s, link, v);
    // Any non-zero value counts as on, so 2 acts like 1.
    case LightOp::kAllKeys: return LightSetAllKeys(s, link, v != 0);
    case LightOp::kResetDefault: return LightResetDefault(s, link);
    case LightOp::kReportRate: return LightSetReportRate(s, link, v);
  }
  // Reached only when op holds a number that is no LightOp enumerator; no lighting operation has
  // been called then.
  return LIGHT_REFUSED;
}

}  // namespace tarvolin
