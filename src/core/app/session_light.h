#pragma once
// A lighting edit as a plain value, so that a window asks the keyboard session
// for it without naming the device layer: which operation of the lighting
// mirror (light_ops.h), and its one argument.
namespace tarvolin {

class DeviceLink;
struct LightState;

enum class LightOp {
  kEffect,             // value: effect id
  kBrightness,         // 0..4
  kSpeed,              // slider position 0..4
  kUserSlot,           // 0..9
  kVariant,            // kVariantFirst or kVariantSecond
  kToggleMulticolour,
  kColourA,            // value: colour 0x00BBGGRR
  kColourB,
  kColourC,
  kColourD,
  kColourE,
  kToggleColourD,
  kToggleColourE,
  kTool,               // kToolPaint or kToolErase
  kPresetColour,       // 0..3
  kTrigger,            // 0 single key, 1 grid
  kToggleKey,          // value: control id of the key
  kAllKeys,            // value: 1 on, 0 off
  kResetDefault,
  kReportRate,         // 0..3
};

struct LightEdit {
  LightOp op = LightOp::kEffect;
  int value = 0;
};

// Runs the edit on the mirror and the keyboard: the operation's result code.
int RunLightEdit(const LightEdit& edit, LightState& state, DeviceLink& link);

}  // namespace tarvolin
