#pragma once
// The lighting panel on a main-window skin loaded from the generated Main.ini,
// with a button for every key, G key and Fn, over the in-process virtual keyboard
// through a keyboard session; the session's results reach the panel on this
// thread, as the main window hands them on, and those it would say are kept.
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "core/app/keyboard_session.h"
#include "core/keys/key_lists.h"
#include "core/lighting/led_table.h"
#include "core/lighting/light_settings.h"
#include "core/platform/app_paths.h"
#include "lighting/light_fixture.h"
#include "support/patience.h"
#include "support/qt_wait.h"
#include "ui/lighting/lighting_panel.h"
#include "ui/lighting/panel_picture.h"
#include "widgets/base_dialog.h"
#include "widgets/bitmap_slider.h"
#include "widgets/png_button.h"
#include "widgets/skin_layout.h"
#include "vkbd/emulate_backend.h"

namespace tarvolin::ui {

namespace ids = light_ids;

inline const QString kSkins = QString(TARVOLIN_BIN_DIR) + "/Skins/";

class LightingPanelTest : public LightKeyboardTest {
 protected:
  // A keyboard offering `effects` whose memory `edit` prepares, and the panel read from it.
  void StartPanel(std::vector<std::uint8_t> effects, const std::function<void(vkbd::FirmwareMemory&)>& edit = {}) {
    // The data folder exists once the program has started.
    std::filesystem::create_directories(std::filesystem::path(GetAppPaths().settingsFile).parent_path());
    if (!leftOpen_) WritePanelOpen(GetAppPaths().settingsFile, false);
    Start(std::move(effects), 0);
    if (edit) keyboard_->Edit(edit);
    link_.reset();  // from here the session has the keyboard
    receiver_ = std::make_unique<QObject>();
    session_ = std::make_unique<KeyboardSession>(vkbd::MakeEmulateBackend(keyboard_), events_,
                                                 [this](const SessionResult& r) { Deliver(r); });
    const SessionRequestId connect = session_->Connect();
    ASSERT_EVENTUALLY(Arrived(connect) && Arrived(0), kPanelWaitMs);
    window_ = std::make_unique<CBaseDialog>(kSkins + "Main.ini", kSkins);
    window_->LoadSkin();
    LightingPanel::Host host;
    host.window = window_.get();
    host.session = session_.get();
    auto add = [&](int id) {
      auto* b = new CPngButton(window_.get());
      b->setGeometry(10, 10, 30, 30);
      host.keyButtons[id] = b;
    };
    for (const auto& k : KeyButtonLeds()) add(k.control);
    add(kFnControl);
    for (int g : GKeyButtons()) add(g);
    for (auto& r : host.reportButtons) r = new CPngButton(window_.get());
    host.rebuildAssignmentView = [this] { ++rebuilds_; };
    buttons_ = host.keyButtons;
    reportButtons_ = host.reportButtons;
    settingsFile_ = GetAppPaths().settingsFile;
    panel_ = std::make_unique<LightingPanel>(std::move(host), 0);
    panel_->ReadAll();
    Settle();
    ASSERT_TRUE(said_.empty()) << SessionText(said_.front(), 0);
    window_->show();
    Frames();
  }

  void TearDown() override {
    session_.reset();  // no result comes after this
    receiver_.reset();
    panel_.reset();
    window_.reset();
  }

  // On the session's worker: kept, and handed to the panel on this thread.
  void Deliver(const SessionResult& r) {
    {
      std::lock_guard lock(resultsMutex_);
      results_.push_back(r);
    }
    QMetaObject::invokeMethod(
        receiver_.get(), [this, r] { if (panel_ && panel_->OnResult(r)) said_.push_back(r); }, Qt::QueuedConnection);
  }
  bool Arrived(SessionRequestId id) {
    std::lock_guard lock(resultsMutex_);
    return std::any_of(results_.begin(), results_.end(), [id](const SessionResult& r) { return r.request == id; });
  }
  // Every request of the panel's has come back and been shown (a slider posts its
  // moves: they are taken first).
  void Settle() {
    QCoreApplication::processEvents();
    ASSERT_EVENTUALLY(!panel_->Waiting(), kPanelWaitMs);
  }
  // The mirror the panel shows.
  LightState Mirror() { return session_->Lighting(); }
  // The frames that wrote or read, without the keyboard-lock claim each job makes first.
  std::vector<Frame> Traffic() {
    std::vector<Frame> frames = Frames();
    std::erase_if(frames, [](const Frame& f) { return f.command == kCmdTest; });
    return frames;
  }

  QComboBox* Combo(int id) { return qobject_cast<QComboBox*>(panel_->Control(id)); }
  PanelPicture* Picture(int id) { return qobject_cast<PanelPicture*>(panel_->Control(id)); }
  CBitmapSlider* Slider(int id) { return qobject_cast<CBitmapSlider*>(panel_->Control(id)); }
  // A mouse event on the thumb of slider `id` at `position`, as the user's mouse sends it.
  void SliderMouse(int id, QEvent::Type type, int position, Qt::MouseButtons held) {
    CBitmapSlider* slider = Slider(id);
    const QPointF at(slider->ThumbLeft(position) + 4, slider->height() / 2.0);
    QMouseEvent e(type, at, slider->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &e);
  }
  bool Shown(int id) { return panel_->Control(id)->isVisibleTo(window_.get()); }
  QString PictureOf(int id) { return Picture(id)->PictureName(); }
  // Picks the entry of an effect in the list, as the user does.
  void ChooseEffect(int effect) {
    auto* list = Combo(ids::kEffectList);
    list->setCurrentIndex(list->findData(effect));
    Settle();
  }
  // The colour of a key button's frame (its corner pixel), or nothing without one.
  std::optional<QColor> FrameOf(int control) {
    CPngButton* b = buttons_.at(control);
    if (!b->IsFrameOn()) return std::nullopt;
    return b->grab().toImage().pixelColor(1, 1);
  }
  QRect Layout(const std::string& key) {
    return ReadLayoutValue((kSkins + "Main.ini").toStdString(), kLayoutSection, key);
  }
  std::uint8_t BankByte(int bank, std::size_t offset) { return Memory().banks[static_cast<std::size_t>(bank)][offset]; }

  static inline const int kPanelWaitMs = tarvolin::test::Patience(10000);
  std::unique_ptr<QObject> receiver_;  // the panel's thread, for the results
  std::unique_ptr<KeyboardSession> session_;
  std::mutex resultsMutex_;
  std::vector<SessionResult> results_;  // every result, as it came
  std::vector<SessionResult> said_;     // the panel's failures the window would say
  std::unique_ptr<CBaseDialog> window_;
  std::unique_ptr<LightingPanel> panel_;
  KeyButtonMap buttons_;
  std::array<CPngButton*, 4> reportButtons_{};
  std::string settingsFile_;
  int rebuilds_ = 0;
  bool leftOpen_ = false;  // keep the panel flag the settings file holds
};

// Effects offered by the keyboards of these tests: the three direction forms,
// the per-key effect, one without sliders and one the application does not know.
inline const std::vector<std::uint8_t> kPanelEffects = {1, 3, 4, 5, 6, 7, 14, 21, 24, 254};

}  // namespace tarvolin::ui
