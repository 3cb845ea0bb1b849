#pragma once
// The lighting panel of the main window: the open/close switch, the effect list,
// brightness and speed, the direction choice and, for the user-defined per-key
// effect, the paint and erase tools, the user-mode list and all-on/all-off, while
// the window's key buttons become a paint surface. Every change is a request to
// the keyboard session, written at once on its worker; the panel shows the
// session's lighting mirror as each result brings it, so this thread never waits
// for the keyboard. When a write fails the panel reads the keyboard again (the
// window says the failure), so it never shows a state the keyboard does not hold.
// The panel keeps no lighting data of its own: it shows a copy of the mirror.
#include <QElapsedTimer>
#include <QObject>
#include <QPixmap>
#include <QTimer>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/app/keyboard_session.h"
#include "core/app/session_light.h"
#include "core/lighting/light_state.h"
#include "ui/lighting/lighting_key_view.h"

class QComboBox;

namespace tarvolin {
class CBaseDialog;
class CBitmapSlider;
class CSkinColorBtn;
class ColorStatic;
}  // namespace tarvolin

namespace tarvolin::ui {

class PanelPicture;

// Control ids of the panel (dialog resource 102).
namespace light_ids {
inline constexpr int kEffectList = 1146;
inline constexpr int kDirectionLabel = 1148;
inline constexpr int kDirectionFirst = 1149;
inline constexpr int kDirectionSecond = 1150;
inline constexpr int kAllOff = 1156;  // a button, as all on
inline constexpr int kColourHeading = 1209;
inline constexpr int kColourNote = 1210;
inline constexpr int kToolLabel = 1163;
inline constexpr int kPaint = 1164;
inline constexpr int kErase = 1165;
inline constexpr int kSpeedLabel = 1166;
inline constexpr int kSwitch = 1167;
inline constexpr int kSwitchLabel = 1171;
inline constexpr int kBrightnessLabel = 1172;
inline constexpr int kBrightness = 1178;
inline constexpr int kSpeed = 1179;
inline constexpr int kUserModeList = 1198;
inline constexpr int kAllOn = 1207;
// Colour controls (the colours group) and option controls (never shown).
inline constexpr int kMulticolour = 1175;
inline constexpr int kTriggerGrid = 1180;
inline constexpr int kTriggerSingle = 1183;
inline constexpr int kColourDMulti = 1188;
inline constexpr int kColourEMulti = 1192;
inline constexpr int kPresetFirst = 1194;  // 1194..1197 red, yellow, green, blue
inline constexpr int kColourA = 1152, kColourB = 1162, kColourC = 1160, kColourD = 1187, kColourE = 1191;
// The colours group: its heading and note, the letters, pickers, toggles and presets.
inline constexpr int kColourGroup[] = {kColourHeading, kColourNote, 1151, 1161, 1159, 1186, 1190, kColourA, kColourB,
                                       kColourC, kColourD, kColourE, kMulticolour, kColourDMulti, kColourEMulti,
                                       kPresetFirst, kPresetFirst + 1, kPresetFirst + 2, kPresetFirst + 3};
constexpr bool InColourGroup(int id) {
  for (int c : kColourGroup)
    if (c == id) return true;
  return false;
}
}  // namespace light_ids

// The number picture a slider's thumb shows at a position.
QString SliderThumbPicture(int sliderId, int position);

// A drag of a slider writes at most this often; its last position when it ends.
inline constexpr int kSliderWriteGapMs = 100;

class LightingPanel : public QObject {
  Q_OBJECT

 public:
  // What the panel takes from the main window. All pointers outlive the panel.
  struct Host {
    CBaseDialog* window = nullptr;  // parent of the controls, with its skin file and folder
    // The lighting's requests and mirror; the results of the panel's requests come
    // back through OnResult.
    KeyboardSession* session = nullptr;
    KeyButtonMap keyButtons;        // key buttons, G buttons and Fn, by control id
    std::array<CPngButton*, 4> reportButtons{};  // report-rate steps 0..3 (1147, 1168-1170)
    std::function<void()> rebuildAssignmentView;  // the keys' look with the panel closed
  };

  LightingPanel(Host host, int languageIndex);
  ~LightingPanel() override;

  // Asks for a full read of the chosen profile's lighting; the panel shows it when
  // it comes.
  void ReadAll();
  // The result of a lighting or report-rate request (any other is not the
  // panel's): the panel shows the mirror as it now is, and after a failed write
  // asks for a read. True when the failure is to be said: that of a write, unless
  // cancelled or refused as the lighting is (a key click outside the per-key
  // effect). A read's is not: it follows what said its own result (a switch, an
  // import, an undo, a failed write) or what nobody asked for (the keyboard
  // back, its own change), and the panel shows what it found.
  bool OnResult(const SessionResult& result);
  // A request of the panel's has not come back yet.
  bool Waiting() const { return !asked_.empty(); }
  // Shows the mirror in every control.
  void Refresh();
  // The keyboard announced a lighting change of its own (usage 0x0401): arms the
  // one-shot timer 1051. Safe from any thread.
  void ArmKeyboardRefresh();
  // The profile whose lighting the next ReadAll reads, shows and edits from then
  // on (0..2; other values change nothing).
  void SelectProfile(int profile);
  int SelectedProfile() const { return profile_; }
  int ReportRate() const { return mirror_.reportRate; }

  bool IsOpen() const;
  void ToggleOpen();
  void Open();
  void Close();

  // A key, K45, Fn or D1-D6 click: with the panel open it edits the key's light and
  // returns true (the click is taken); false when the window should handle it.
  bool KeyClicked(int controlId);
  void ReportRateClicked(int rate);
  // The window's Default button while the panel is open.
  void ResetDefault();
  void ReloadTexts(int languageIndex);

  QWidget* Control(int controlId) const;
  bool RefreshTimerActive() const { return refreshTimer_.isActive(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Label {
    int id;
    const char* layoutKey;
    const char* textKey;  // section LIGHT; empty: no text
  };

  void Build();
  void BuildColourControls();
  CPngButton* AddTextButton(int id, const char* layoutKey, const char* textKey);
  ColorStatic* AddLabel(const Label& label);
  PanelPicture* AddPicture(int id, const char* layoutKey, const QString& picture, bool on = false);
  CSkinColorBtn* AddColourButton(int id, const char* layoutKey, LightOp op);
  const QPixmap& Pixmap(const QString& name);
  void ShowPicture(int id, const QString& name, bool on);
  template <typename T>
  T* Get(int id) const {
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : static_cast<T*>(it->second);
  }

  void EffectChosen(int index);
  void UserModeChosen(int index);
  void DirectionChosen(int variant);
  void ToolChosen(int tool);
  void AllKeys(bool on);
  void MulticolourClicked(int id);
  void KeyboardRefreshDue();

  void FillEffectList();
  void ShowReportRate();
  void ShowDirection(int effect);
  void ShowDirectionNames(int effect);
  void ShowTools();
  void ShowColourControls();
  void ShowSwitchTip();
  // Slider moves: written at once, or while the mouse drags at most every
  // kSliderWriteGapMs, the last position always written when the drag ends; one
  // write of a slider on its way at a time, the position that waits the latest.
  void ConnectSlider(CBitmapSlider* slider, int id);
  void SliderMoved(int id, int position);
  void WriteSlider(int id);
  // A slider write came back: the position that waited meanwhile, when it is due.
  void SliderWritten(int id, bool ok);
  void ShowSlider(int id);
  void ApplyVisibility(int effect);
  void PaintKeysIfPerKey();
  int SelectedEffect() const;
  // One edit of the selected profile's lighting asked of the session; `shown`
  // shows what changed once the keyboard took it (the session makes its history
  // entry then; `continues` as for KeyboardSession::EditLighting).
  void Edit(const LightEdit& edit, std::function<void()> shown, bool continues = false);
  // A request of the panel's, and what follows its success.
  struct Asked {
    LightOp op = LightOp::kEffect;
    bool edit = false;  // an edit (else a read)
    std::function<void()> shown;
  };
  void Track(SessionRequestId id, Asked asked);
  // After a failed write: the edits queued behind it cancelled (they were made on
  // what the panel showed, which the keyboard may not hold) and, unless another
  // program held the keyboard all along, a read of what it holds.
  void AfterFailedWrite(const SessionResult& result);

  Host host_;
  int language_ = 0;
  std::map<int, QWidget*> controls_;
  std::map<QString, QPixmap> pictures_;
  std::map<int, const char*> textKeys_;
  std::vector<int> optionControls_;  // controls of record fields no effect shows
  std::map<int, const char*> tipKeys_;  // tooltips, section LIGHT
  struct SliderWrite {
    QTimer due;             // the next write a drag may make
    bool pending = false;   // a position waits for it
    int position = 0;       // the last position posted
    QElapsedTimer last;     // since the last write
    bool inDrag = false;    // a drag wrote already: its next writes continue its history entry
    bool onItsWay = false;  // a write of this slider has not come back yet
  };
  std::map<int, SliderWrite> sliderWrites_;
  std::map<SessionRequestId, Asked> asked_;
  LightState mirror_;  // the session's mirror as last taken
  int profile_ = 0;    // the profile ReadAll reads
  std::vector<EffectListEntry> listed_;  // the effects the list holds
  QTimer refreshTimer_;  // timer 1051
  bool shownOpen_ = false;  // the controls and keys show an open panel
  bool filling_ = false;  // the program fills or selects a list: not the user's choice
};

}  // namespace tarvolin::ui
