#pragma once
// The main window's controls as data: every image button with its control id,
// its layout key in section BUTTONINFO of Skins/Main.ini, and the language text
// it shows (text buttons only). Nothing here knows a position: the skin does.
#include <string>
#include <vector>

namespace tarvolin::ui {

enum class MainControlKind {
  kKey,     // one of the 105 key buttons
  kGKey,    // G1..G9
  kDKey,    // D1..D6, the key group the flip switch brings in
  kFn,
  kText,    // a button with a language text on it
  kPlain,   // a picture button
};

struct MainControl {
  int id;
  std::string layoutKey;
  MainControlKind kind;
  const char* textKey = nullptr;  // section TEXT, for kText
};

// All image buttons of the main window, in the order they are made.
const std::vector<MainControl>& MainControls();

// Layout key of a key button: "KEY_%03X" with the key's table index (scan code;
// low byte + 0x80 for the 0xE0 keys).
std::string KeyLayoutKey(unsigned keyCode);

// Report-rate buttons for steps 0..3; profile buttons 1..3.
inline constexpr int kReportButtons[] = {1147, 1168, 1169, 1170};
inline constexpr int kProfileButtons[] = {1135, 1136, 1137};

}  // namespace tarvolin::ui
