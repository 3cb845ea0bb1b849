/*
 * Carries each core event to target_ as a closure handed to thread_. Send is used where the caller
 * must not go on before the event is handled, Post where it need not wait. The closures hold
 * `this`, so the bridge must outlive those still queued.
 */
#include "ui/shell/core_events_bridge.h"

#include <string>

namespace tarvolin::ui {

void CoreEventsBridge::DeviceGone() {
  thread_.Send([this] { target_.DeviceGone(); });
}

void CoreEventsBridge::ProfileChanged() {
  thread_.Send([this] { target_.ProfileChanged(); });
}

void CoreEventsBridge::ShowMain() {
  thread_.Post([this] { target_.ShowMain(); });
}

void CoreEventsBridge::ExitApp() {
  thread_.Send([this] { target_.ExitApp(); });
}

void CoreEventsBridge::HideMain() {
  thread_.Send([this] { target_.HideMain(); });
}

void CoreEventsBridge::LightingRefresh() {
  thread_.Post([this] { target_.LightingRefresh(); });
}

void CoreEventsBridge::SetTrayIconState(int mode, int icon) {
  // The values are copied, since a posted closure can run after this call has returned.
  thread_.Post([this, mode, icon] { target_.SetTrayIconState(mode, icon); });
}

void CoreEventsBridge::GKeyState() {
  thread_.Send([this] { target_.GKeyState(); });
}

void CoreEventsBridge::LanguageChanged(int languageIndex) {
  thread_.Send([this, languageIndex] { target_.LanguageChanged(languageIndex); });
}

// Posted: a box waits for the user, and the core thread that tells (the presence
// watch, mid-connection) must not wait with it.
void CoreEventsBridge::MessageBox(std::string_view key, const std::string& text) {
  // Both texts are copied into the closure, as the caller's buffers may be gone when the box is
  // shown.
  thread_.Post([this, k = std::string(key), t = text] { target_.MessageBox(k, t); });
}

bool CoreEventsBridge::AskYesNo(std::string_view key, const std::string& text) {
  bool yes = false;
  // References to locals are possible here because Send waits. If the closure is not run, `yes`
  // keeps its false and the answer is No.
  thread_.Send([this, k = std::string(key), &text, &yes] { yes = target_.AskYesNo(k, text); });
  return yes;
}

}  // namespace tarvolin::ui
