#include "core/device/dev_result.h"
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
    case DEV_REFUSED: return "DEV_REFUSED";
    case DEV_BUSY: return "DEV_BUSY";
    default: return "DEV_UNKNOWN";
  }
}

const char* DevResultText(int code) {
  switch (code) {
    case DEV_OK: return "done";
    case DEV_NO_REPLY: return "the keyboard did not answer (unplugged, or in its boot loader?)";
    case DEV_WRITE_FAILED: return "the keyboard did not take the request in time";
    case DEV_STATUS_FF: return "the keyboard refused the request as malformed";
    case DEV_STATUS_FE: return "the keyboard refused an address or value outside its memory";
    case DEV_BAD_PAGE: return "there is no such key-map page (0..2); nothing was sent";
    case DEV_BAD_ARGUMENT: return "the request does not fit the keyboard's frames; nothing was sent";
    case DEV_REFUSED: return "what was asked cannot be sent to the keyboard; nothing was sent";
    case DEV_BUSY: return "another program kept the keyboard busy; nothing was sent";
    default: return "the keyboard answered in a way this program does not know";
  }
}

}  // namespace tarvolin
