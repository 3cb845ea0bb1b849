// The table of device schemes ("hidraw", "vkbd", "emulate", ...) behind --device.
#include <map>
#include <mutex>

#include "core/device/hid/hidraw_backend.h"
#include "core/device/hid/transport.h"
#include "core/device/hid/vkbd_client.h"

namespace tarvolin {

namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, HidBackendFactory, std::less<>> factories;
};

// The core's own schemes, registered on first use of the table; explicit so that
// nothing depends on static initialisers of a static library being linked in.
void RegisterBuiltinBackends(Registry& r) {
  r.factories["hidraw"] = [](std::string_view node) { return MakeHidrawBackend(node); };
  r.factories["vkbd"] = [](std::string_view socket) { return MakeVkbdClientBackend(socket); };
}

Registry& TheRegistry() {
  static Registry registry;
  static std::once_flag builtins;
  std::call_once(builtins, [] { RegisterBuiltinBackends(registry); });
  return registry;
}

}  // namespace

void RegisterHidBackend(std::string scheme, HidBackendFactory factory) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.factories[std::move(scheme)] = std::move(factory);
}

std::unique_ptr<HidBackend> MakeHidBackend(std::string_view spec, std::string* error) {
  const auto colon = spec.find(':');
  const std::string_view scheme = spec.substr(0, colon);
  const std::string_view argument = colon == std::string_view::npos ? std::string_view{} : spec.substr(colon + 1);
  HidBackendFactory factory;
  std::string known;
  {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    const auto it = r.factories.find(scheme);
    if (it != r.factories.end()) factory = it->second;
    for (const auto& [name, f] : r.factories) known += (known.empty() ? "" : ", ") + name;
  }
  if (!factory) {
    if (error) *error = "unknown device \"" + std::string(spec) + "\" (known kinds: " + known + ")";
    return nullptr;
  }
  auto backend = factory(argument);
  if (!backend && error) *error = "cannot use device \"" + std::string(spec) + "\"";
  return backend;
}

}  // namespace tarvolin
