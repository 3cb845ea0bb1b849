/*
 * Compares identifiers already stored in a collection record, without touching the device; both
 * collection tests include the vendor and product test, so another device's equal usage fails.
 */
#include "core/device/device_match.h"

namespace tarvolin {

bool IsKeyboard(const HidCollectionInfo& info) {
  return info.vendor == kKeyboardVendorId && info.product == kKeyboardProductId;
}

bool IsConfigCollection(const HidCollectionInfo& info) {
  return IsKeyboard(info) && info.usagePage == kConfigUsagePage && info.usage == kConfigUsage;
}

bool IsConsumerCollection(const HidCollectionInfo& info) {
  return IsKeyboard(info) && info.usagePage == kConsumerUsagePage && info.usage == kConsumerUsage;
}

}  // namespace tarvolin
