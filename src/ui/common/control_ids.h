#pragma once
// Control identifiers of the windows, and how a widget carries its identifier:
// as its object name "ctl_<id>" and its property "controlId", so tests and
// accessibility tools find a control by the number the window's tables use.
#include <QString>
#include <QWidget>

namespace tarvolin::ui {

// Main window (dialog 102).
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdProfiles = 1005;
inline constexpr int kIdApply = 1006;
inline constexpr int kIdMacro = 1007;
inline constexpr int kIdTest = 1008;
inline constexpr int kIdDynamicMenu = 1009;
inline constexpr int kIdWebLink = 1121;
inline constexpr int kIdHelp = 1122;
inline constexpr int kIdMinimize = 1123;
inline constexpr int kIdClose = 1124;
inline constexpr int kIdLockCaps = 1125;
inline constexpr int kIdLockNum = 1126;
inline constexpr int kIdLockScroll = 1127;
inline constexpr int kIdLockAb = 1128;
inline constexpr int kIdFlipIndicator = 1129;
inline constexpr int kIdFlip1 = 1130;
inline constexpr int kIdFlip2 = 1131;
inline constexpr int kIdVersion = 1134;
inline constexpr int kIdProfile1 = 1135;
inline constexpr int kIdProfile2 = 1136;
inline constexpr int kIdProfile3 = 1137;
inline constexpr int kIdDefault = 1138;
inline constexpr int kIdMenu = 1139;
inline constexpr int kIdSwitch = 1144;
inline constexpr int kIdReport1 = 1147;
inline constexpr int kIdReport2 = 1168;
inline constexpr int kIdReport3 = 1169;
inline constexpr int kIdReport4 = 1170;
inline constexpr int kIdFn = 1174;
inline constexpr int kIdProgress = 1177;
inline constexpr int kIdUsbStatic = 1204;
inline constexpr int kIdAwayNote = 1212;  // why no keyboard is there, over the key view
inline constexpr int kIdFacebookLink = 1209;
inline constexpr int kIdTwitterLink = 1210;
inline constexpr int kIdNetwork = 1211;
inline constexpr int kIdG9 = 1143;
inline constexpr int kIdFirstD = 1016;  // D1..D6: 1016..1021
inline constexpr int kDKeyCount = 6;
inline constexpr int kIdFirstF = 1010;  // F1..F4: 1010..1013
inline constexpr int kFlippedFKeyCount = 4;

// Commands of the main window's menus and of the system menu.
inline constexpr int kCmdShow = 32771;
inline constexpr int kCmdAbout = 32773;
inline constexpr int kCmdExit = 32774;
inline constexpr int kCmdImport = 32776;
inline constexpr int kCmdExport = 32777;
inline constexpr int kCmdExit2 = 32779;
inline constexpr int kCmdUpdate = 32780;
inline constexpr int kCmdReload = 32781;  // read the keyboard again, discarding edits not applied
// The file menu's whole-profile commands: the file's profile 0..2 imported into
// the selected one; the selected profile copied onto profile 0..2.
inline constexpr int kCmdImportProfile = 32782;  // .. 32784
inline constexpr int kCmdCopyProfile = 32785;    // .. 32787
inline constexpr int kCmdFactoryReset = 32788;
inline constexpr int kCmdSaveSheet = 32789;   // the key sheet as PDF or SVG
inline constexpr int kCmdPrintSheet = 32790;  // the key sheet through the print dialog
inline constexpr int kCmdAutostart = 32791;  // start with the desktop: on or off
inline constexpr int kCmdLanguageFirst = 32792;  // + language index: the language chosen
inline constexpr int kCmdUndo = 32810;  // the edit history: Ctrl+Z
inline constexpr int kCmdRedo = 32811;  // Ctrl+Y, Ctrl+Shift+Z
inline constexpr int kSysCmdAbout = 16;

inline void SetControlId(QWidget* widget, int id) {
  widget->setObjectName(QStringLiteral("ctl_%1").arg(id));
  widget->setProperty("controlId", id);
}

inline int ControlIdOf(const QWidget* widget) { return widget->property("controlId").toInt(); }

// The control `id` among the children of `window`; nullptr when none has it.
template <typename W = QWidget>
W* FindControl(QWidget* window, int id) {
  return window->findChild<W*>(QStringLiteral("ctl_%1").arg(id));
}

}  // namespace tarvolin::ui
