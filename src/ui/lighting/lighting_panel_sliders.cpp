// Brightness and speed: each position the user gives is shown on the thumb at
// once and written to the keyboard; a mouse drag writes at most every
// kSliderWriteGapMs and its last position when the mouse lets go, so a fast drag
// does not queue a write for every position it passes.
#include "core/lighting/light_record.h"
#include "ui/lighting/lighting_panel.h"
#include "widgets/bitmap_slider.h"

namespace tarvolin::ui {

namespace ids = light_ids;

QString SliderThumbPicture(int sliderId, int position) {
  return QString("%1.bmp").arg(sliderId == ids::kSpeed ? 5 + position : position);
}

void LightingPanel::ConnectSlider(CBitmapSlider* slider, int id) {
  // Queued: the slider has finished its own work when the panel takes the move.
  connect(slider, &CBitmapSlider::PositionChanged, this, [this, id](int position) { SliderMoved(id, position); },
          Qt::QueuedConnection);
  SliderWrite& w = sliderWrites_[id];
  w.due.setSingleShot(true);
  connect(&w.due, &QTimer::timeout, this, [this, id] { WriteSlider(id); });
  connect(slider, &CBitmapSlider::Released, this, [this, id] {
    WriteSlider(id);
    // A drag whose writes failed ends where the keyboard is.
    ShowSlider(id);
  });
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

// Writes the last position the slider posted, if one waits and no write of the
// slider is on its way (its result sends it); a position the mirror holds already
// sends nothing. The writes of one drag are one entry of the edit history.
void LightingPanel::WriteSlider(int id) {
  SliderWrite& w = sliderWrites_.at(id);
  w.due.stop();
  if (w.onItsWay) return;
  const auto* slider = Get<CBitmapSlider>(id);
  const bool dragging = slider != nullptr && slider->Dragging();
  if (w.pending) {
    w.pending = false;
    w.last.start();
    const bool brightness = id == ids::kBrightness;
    const LightOp op = brightness ? LightOp::kBrightness : LightOp::kSpeed;
    // A write that changes nothing makes no entry for the drag's next ones to continue.
    const bool changes = brightness ? w.position != mirror_.brightness : kMaxLevel - w.position != mirror_.speed;
    Asked asked;
    asked.op = op;
    asked.edit = true;
    asked.shown = [this, id] { ShowSlider(id); };
    const SessionRequestId request = host_.session->EditLighting({op, w.position}, w.inDrag);
    w.onItsWay = request != 0;
    Track(request, std::move(asked));
    w.inDrag = dragging && (w.inDrag || changes);
  }
  if (!dragging) w.inDrag = false;
}

void LightingPanel::SliderWritten(int id, bool ok) {
  SliderWrite& w = sliderWrites_.at(id);
  w.onItsWay = false;
  if (!ok) {
    // The panel shows what the keyboard holds; the drag's next move writes anew.
    w.pending = false;
    w.inDrag = false;
    w.due.stop();
    return;
  }
  const auto* slider = Get<CBitmapSlider>(id);
  const bool dragging = slider != nullptr && slider->Dragging();
  if (!w.pending) {
    if (!dragging) w.inDrag = false;
    return;
  }
  const qint64 since = w.last.elapsed();
  if (dragging && since < kSliderWriteGapMs) {
    w.due.start(static_cast<int>(kSliderWriteGapMs - since));
  } else {
    WriteSlider(id);
  }
}

// The mirror's position, unless the user's own position still waits to be written
// or a drag is on.
void LightingPanel::ShowSlider(int id) {
  auto* slider = Get<CBitmapSlider>(id);
  const SliderWrite& w = sliderWrites_.at(id);
  if (slider == nullptr || slider->Dragging() || w.pending || w.onItsWay) return;
  slider->SetPos(id == ids::kBrightness ? mirror_.brightness : kMaxLevel - mirror_.speed);
  slider->SetThumb(Pixmap(SliderThumbPicture(id, slider->Pos())));
}

}  // namespace tarvolin::ui
