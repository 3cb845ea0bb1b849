#pragma once
// The transport below the device layer may not use the protocol above it.
#include "core/device/protocol.h"
#include "core/platform/unique_fd.h"
