/*
 * Turns layout values of a skin INI file into widget geometry and sheet positions. The layout
 * functions get their numbers through ReadLayoutValue, which replaces whatever ParseLayoutValue
 * rejects by the default place.
 */
#include "widgets/skin_layout.h"

#include <QWidget>

#include <charconv>

#include "core/platform/private_profile.h"
#include "widgets/png_button.h"
#include "widgets/skin_ini_text.h"

namespace tarvolin {

namespace {

const QRect kDefaultPlace(1, 1, 1, 1);

// The size is not looked at, so "1,1,50,20" counts as the default place too.
bool IsDefaultPlace(const QRect& r) { return r.x() == 1 && r.y() == 1; }

}  // namespace

std::optional<QRect> ParseLayoutValue(std::string_view value) {
  int numbers[4] = {};
  const char* p = value.data();
  const char* end = value.data() + value.size();
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      // The comma must follow the number directly: "10, 20,30,40" parses, "10 ,20,30,40" does not.
      // Text after the fourth number is never reached, which lets the default "1,1,1,1,x" through.
      if (p == end || *p != ',') return std::nullopt;
      ++p;
    }
    while (p != end && (*p == ' ' || *p == '\t')) ++p;
    // from_chars accepts a minus sign but no plus, so a plus is skipped first.
    if (p != end && *p == '+') ++p;
    const auto [next, ec] = std::from_chars(p, end, numbers[i]);
    // Also taken when a number does not fit an int, so an overflowing value gives the default
    // place.
    if (ec != std::errc()) return std::nullopt;
    p = next;
  }
  return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

QRect ReadLayoutValue(const std::string& iniPath, std::string_view section, std::string_view key) {
  const std::string value = ReadSkinIniString(iniPath, section, key, kLayoutDefault, kProfileBufferShort);
  return ParseLayoutValue(value).value_or(kDefaultPlace);
}

void LayoutImageButton(CPngButton& button, const std::string& iniPath, std::string_view section,
                       std::string_view key, const ImageSheet* normal, const ImageSheet* over,
                       const ImageSheet* down, const ImageSheet* disabled, const ImageSheet* selected) {
  const QRect r = ReadLayoutValue(iniPath, section, key);
  button.setGeometry(r);
  button.SetImagesAt(r.x(), r.y(), normal, over, down, disabled, selected);
  if (IsDefaultPlace(r)) button.setEnabled(false);
}

void LayoutControl(QWidget& control, const std::string& iniPath, std::string_view section, std::string_view key) {
  control.setGeometry(ReadLayoutValue(iniPath, section, key));
}

void LayoutImageButtonAt(CPngButton& button, const std::string& iniPath, std::string_view section,
                         std::string_view key, std::string_view sheetSection, std::string_view sheetKey,
                         const ImageSheet* sheet) {
  button.setGeometry(ReadLayoutValue(iniPath, section, key));
  const QRect at = ReadLayoutValue(iniPath, sheetSection, sheetKey);
  // One sheet serves all five states, so the picture stays the same whichever of them is chosen.
  button.SetImagesAt(at.x(), at.y(), sheet, sheet, sheet, sheet, sheet);
}

void LayoutControlPosition(QWidget& control, const std::string& iniPath, std::string_view section,
                           std::string_view key) {
  const QRect r = ReadLayoutValue(iniPath, section, key);
  control.move(r.topLeft());
  control.update();
}

}  // namespace tarvolin
