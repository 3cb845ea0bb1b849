/*
 * Sends the writes in list order inside one begin and end, folding the results so that a later
 * success cannot hide an earlier failure.
 */
#include "core/lighting/light_frame.h"

namespace tarvolin {

// An empty list still sends the begin and the end.
int FramedParamsWrite(DeviceLink& link, std::span<const AreaWrite> writes) {
  int rc = DevBegin(link);
  for (const AreaWrite& w : writes) rc = FirstFailure(rc, DevWriteParams(link, w.data, w.offset));
  return FirstFailure(rc, DevEnd(link));
}

int FramedBankWrite(DeviceLink& link, int bank, std::span<const AreaWrite> writes) {
  int rc = DevBegin(link);
  for (const AreaWrite& w : writes) rc = FirstFailure(rc, DevWriteBank(link, w.data, w.offset, bank));
  return FirstFailure(rc, DevEnd(link));
}

}  // namespace tarvolin
