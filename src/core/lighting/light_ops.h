#pragma once
// The operations on the lighting mirror. Each edit is written to the keyboard at
// once as one framed write (DevBegin, one parameter-area or bank write, DevEnd)
// and stored in the mirror whether or not the keyboard answered; the next full
// read brings the mirror back in line. All run on one thread.
//
// Results: DEV_OK when every command sent answered (or nothing had to be sent),
// otherwise the first failing result code; LIGHT_REFUSED when the arguments or
// the mirror's state rule the operation out, in which case nothing is sent and
// the mirror is unchanged.
//
// The trigger and the fields of colours D and E belong to each profile's own
// record, like every other field: they are written into, and read from, the
// selected profile's record.
#include "core/device/device_link.h"
#include "core/lighting/light_state.h"

namespace tarvolin {

inline constexpr int LIGHT_REFUSED = -301;

// Full read of the selected profile's lighting: information block and effect
// list, the per-key map when effect 254 is offered, all three records, the panel
// flag. When the information block cannot be read the effect list stays empty,
// nothing else is sent and the rest of the mirror keeps its values. Any other
// failed read keeps the previous contents of what it would have filled.
int LightReadAll(LightState& s, DeviceLink& link);
// After a change made on the keyboard: as LightReadAll without the per-key map,
// leaving report rate and tool as they are.
int LightRefresh(LightState& s, DeviceLink& link);

// Only for ids of the effect table.
int LightSetEffect(LightState& s, DeviceLink& link, int effect);
// 0..4; nothing is sent when the value is the mirror's.
int LightSetBrightness(LightState& s, DeviceLink& link, int brightness);
// Slider position 0..4, speed = 4 - position; nothing sent when unchanged.
int LightSetSpeed(LightState& s, DeviceLink& link, int sliderPosition);
// 0..9; written only while the panel is open.
int LightSetUserSlot(LightState& s, DeviceLink& link, int slot);
// kVariantFirst (255) or kVariantSecond (0).
int LightSetVariant(LightState& s, DeviceLink& link, int variant);
int LightToggleMulticolour(LightState& s, DeviceLink& link);
// Colours 0x00BBGGRR.
int LightSetColourA(LightState& s, DeviceLink& link, LightColour colour);
int LightSetColourB(LightState& s, DeviceLink& link, LightColour colour);
int LightSetColourC(LightState& s, DeviceLink& link, LightColour colour);
int LightSetColourD(LightState& s, DeviceLink& link, LightColour colour);
int LightSetColourE(LightState& s, DeviceLink& link, LightColour colour);
int LightToggleColourD(LightState& s, DeviceLink& link);
int LightToggleColourE(LightState& s, DeviceLink& link);
// 0..3
int LightSetReportRate(LightState& s, DeviceLink& link, int rate);
// kToolPaint or kToolErase
int LightSetTool(LightState& s, DeviceLink& link, int tool);
// 0 red, 1 yellow, 2 green, 3 blue
int LightSetPresetColour(LightState& s, DeviceLink& link, int preset);
// 0 single key, 1 grid; nothing sent when unchanged.
int LightSetTrigger(LightState& s, DeviceLink& link, int trigger);

// Per-key edits, only while effect 254 is selected and offered: paints (tool 0)
// or erases (tool 1) the key's LED in the selected slot.
int LightToggleKey(LightState& s, DeviceLink& link, int controlId);
// Every LED of the selected slot on or off; only when effect 254 is offered.
int LightSetAllKeys(LightState& s, DeviceLink& link, bool on);
// Effect 1, the default per-key maps (when 254 is offered) and the default record.
int LightResetDefault(LightState& s, DeviceLink& link);
// Whether the key's LED is lit in the selected slot; false for unknown controls.
bool LightIsLit(const LightState& s, int controlId);

}  // namespace tarvolin
