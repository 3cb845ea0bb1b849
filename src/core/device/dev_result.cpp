/*
 * Turns a command result code into the spelling of its constant, for messages; a value outside the
 * list gives "DEV_UNKNOWN", so the result is never null.
 */
#include "core/device/protocol.h"

namespace tarvolin {

const char* DevResultName(int code) {
  switch (code) {
    case DEV_OK: return "DEV_OK";
    case DEV_NO_REPLY: return "DEV_NO_REPLY";
    case DEV_WRITE_FAILED: return "DEV_WRITE_FAILED";
    case DEV_STATUS_FF: return "DEV_STATUS_FF";
    case DEV_STATUS_FE: return "DEV_STATUS_FE";
    case DEV_BAD_PAGE: return "DEV_BAD_PAGE";
    case DEV_BAD_ARGUMENT: return "DEV_BAD_ARGUMENT";
    case DEV_BUSY: return "DEV_BUSY";
    default: return "DEV_UNKNOWN";
  }
}

}  // namespace tarvolin
