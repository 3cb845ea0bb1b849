#include "core/device/connection.h"

#include "core/device/device_info.h"
#include "core/device/device_match.h"
#include "core/lang/language.h"

namespace tarvolin {

namespace {

void OnGained(DeviceLink& link, CoreEvents& events) {
  // Both reads in one go: another program's requests never come between.
  DeviceTransaction transaction(link);
  std::array<std::uint8_t, kKeyPageSize> factory{};
  const int read = DevReadDefaultKeyPage(link, factory);
  if (read == DEV_OK) {
    link.SetFactoryKeyMap(factory);
  } else if (link.Connected() && read != DEV_BUSY) {  // not when shut down meanwhile, nor busy (BusyReason says so)
    events.MessageBox(kDefaultMatrixPromptKey, LoadLangText(kDefaultMatrixPromptKey, GetLanguageIndex()));
  }
  DeviceInfo info;
  if (DevReadInfo(link, info.bytes) == DEV_OK) {
    link.SetMacroCapacityBytes(InfoMacroCapacityBytes(info));
    // Byte 10 as last read: saves the main window's reload one more read.
    link.SetActiveProfileCache(InfoActiveProfile(info));
  }
  events.ProfileChanged();
  events.SetTrayIconState(kTrayModeNormal, kTrayIconPresent);
}

void OnLost(DeviceLink& link, CoreEvents& events, int previous) {
  if (previous == 1) {
    link.SetActiveProfileCache(-1);
    events.DeviceGone();
    events.HideMain();
  }
  events.SetTrayIconState(kTrayModeNormal, kTrayIconAbsent);
}

}  // namespace

void OnConnectionChanged(DeviceLink& link, CoreEvents& events, bool present) {
  const int state = present ? 1 : 0;
  const int previous = link.ConnectionState();
  if (state == previous) return;
  if (present) {
    OnGained(link, events);
  } else {
    OnLost(link, events, previous);
  }
  link.SetConnectionState(state);
  if (!link.StartQuiet()) {
    if (present) events.ShowMain();
    link.SetStartQuiet(true);
  }
}

std::unique_ptr<HidChannel> OpenConfigCollection(HidBackend& backend,
                                                 const std::vector<HidCollectionInfo>& infos,
                                                 std::string* error) {
  std::string reason;
  for (const HidCollectionInfo& info : infos) {
    if (!IsConfigCollection(info)) continue;
    std::string openError;
    auto channel = backend.Open(info.path, true, true, &openError);
    // Enumeration only read what the system lists; the opened collection must
    // confirm that it is the keyboard's command collection.
    if (channel && IsConfigCollection(channel->Info())) return channel;
    if (!channel && reason.empty()) reason = openError;
  }
  if (error) *error = reason.empty() ? "no keyboard 1d45:5ad7 found" : reason;
  return nullptr;
}

bool ConnectOnce(DeviceLink& link, CoreEvents& events, std::string* error) {
  std::vector<HidCollectionInfo> infos;
  if (!link.Backend().Enumerate(infos)) {
    if (error) *error = "the system's HID devices could not be listed";
    return false;
  }
  auto channel = OpenConfigCollection(link.Backend(), infos, error);
  if (!channel) return false;
  link.SetCommandChannel(std::move(channel));
  link.SetConnected(true);
  OnConnectionChanged(link, events, true);
  return true;
}

}  // namespace tarvolin
