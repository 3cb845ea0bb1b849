#pragma once
// Includes of its own and lower layers only.
#include "core/keys/key_entry.h"
#include "core/device/hid/link.h"
#include "core/common/le_bytes.h"
