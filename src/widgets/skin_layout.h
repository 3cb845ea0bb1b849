#pragma once
// Placing controls from a window's skin INI file. A layout value is four decimal
// integers "x,y,w,h" (blanks allowed before each number); a missing key reads as
// "1,1,1,1,x", and a value with fewer than four numbers is treated the same way.
// Image buttons left at (1,1) are disabled: that is how a skin hides a control.
#include <QRect>

#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace tarvolin {

class CPngButton;
struct ImageSheet;

inline constexpr std::string_view kLayoutDefault = "1,1,1,1,x";
inline constexpr std::string_view kLayoutSection = "BUTTONINFO";
inline constexpr std::string_view kArrowSection = "BUTTONINFO2";

// The four numbers of a value; nothing when fewer than four can be read.
std::optional<QRect> ParseLayoutValue(std::string_view value);
// The value of (section, key) in the file, or the default place (1,1,1,1).
QRect ReadLayoutValue(const std::string& iniPath, std::string_view section, std::string_view key);

// Places and sizes an image button and gives it its five sheets at its own place.
void LayoutImageButton(CPngButton& button, const std::string& iniPath, std::string_view section,
                       std::string_view key, const ImageSheet* normal, const ImageSheet* over,
                       const ImageSheet* down, const ImageSheet* disabled, const ImageSheet* selected);
// Places and sizes any control.
void LayoutControl(QWidget& control, const std::string& iniPath, std::string_view section, std::string_view key);
// Places an image button by (section, key) and takes its picture from one sheet
// at the x, y of (sheetSection, sheetKey); never disabled.
void LayoutImageButtonAt(CPngButton& button, const std::string& iniPath, std::string_view section,
                         std::string_view key, std::string_view sheetSection, std::string_view sheetKey,
                         const ImageSheet* sheet);
// Moves a control to the x, y of the value, keeping its size.
void LayoutControlPosition(QWidget& control, const std::string& iniPath, std::string_view section,
                           std::string_view key);

}  // namespace tarvolin
