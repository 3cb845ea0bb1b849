// Brightness and speed: each position the user gives is shown on the thumb at
// once and written to the keyboard; a mouse drag writes at most every
// kSliderWriteGapMs and its last position when the mouse lets go, so a fast drag
// does not queue a write for every position it passes.
#include "core/lighting/light_ops.h"
#include "ui/lighting/lighting_panel.h"
#include "widgets/bitmap_slider.h"
#include "widgets/skin_message.h"

namespace tarvolin::ui {

namespace ids = light_ids;

QString SliderThumbPicture(int sliderId, int position) {
  return QString("%1.bmp").arg(sliderId == ids::kSpeed ? 5 + position : position);
}

void LightingPanel::ConnectSlider(CBitmapSlider* slider, int id) {
  slider->SetTarget(this, id);
  SliderWrite& w = sliderWrites_[id];
  w.due.setSingleShot(true);
  connect(&w.due, &QTimer::timeout, this, [this, id] { WriteSlider(id); });
  connect(slider, &CBitmapSlider::Released, this, [this, id] { WriteSlider(id); });
}

void LightingPanel::customEvent(QEvent* event) {
  if (event->type() != SkinMessageEvent::EventType()) return;
  const auto* m = static_cast<SkinMessageEvent*>(event);
  if (m->Message() != kMsgSliderMoved) return;
  SliderMoved(static_cast<int>(m->WParam()), static_cast<int>(m->LParam()));
}

void LightingPanel::SliderMoved(int id, int position) {
  auto* slider = Get<CBitmapSlider>(id);
  const auto it = sliderWrites_.find(id);
  if (slider == nullptr || it == sliderWrites_.end()) return;
  slider->SetThumb(Pixmap(SliderThumbPicture(id, position)));
  SliderWrite& w = it->second;
  w.pending = true;
  w.position = position;
  const qint64 since = w.last.isValid() ? w.last.elapsed() : kSliderWriteGapMs;
  if (!slider->Dragging() || since >= kSliderWriteGapMs) {
    WriteSlider(id);
  } else if (!w.due.isActive()) {
    w.due.start(static_cast<int>(kSliderWriteGapMs - since));
  }
}

// Writes the last position the slider posted, if one waits; unchanged values send nothing.
// The writes of one drag are one entry of the edit history.
void LightingPanel::WriteSlider(int id) {
  SliderWrite& w = sliderWrites_.at(id);
  w.due.stop();
  const auto* slider = Get<CBitmapSlider>(id);
  const bool dragging = slider != nullptr && slider->Dragging();
  if (w.pending) {
    w.pending = false;
    w.last.start();
    const DeviceTransaction transaction(*host_.link);
    const bool brightness = id == ids::kBrightness;
    const LightState& s = *host_.state;
    const int was = brightness ? s.brightness : s.speed;
    AfterWrite(Edit({brightness ? LightOp::kBrightness : LightOp::kSpeed, w.position}, w.inDrag));
    // A write that changed nothing made no entry for the drag's next ones to continue.
    const bool changed = (brightness ? s.brightness : s.speed) != was;
    w.inDrag = dragging && (w.inDrag || changed);
  }
  if (!dragging) w.inDrag = false;
}

}  // namespace tarvolin::ui
