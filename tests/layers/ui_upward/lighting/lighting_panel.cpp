// A new offender: it reaches the device layer and is on no list.
#include "core/lighting/light_state.h"
#include "ui/common/texts.h"
#include "core/device/device_link.h"
