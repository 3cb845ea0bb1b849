#pragma once
// CPngButton: a button drawn by copying its own rectangle out of the window's
// image sheet of its current state, with an optional caption, a check mode, a
// selected flag and a frame highlight used by the lighting view.
#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QTimer>

#include <functional>

#include "widgets/image_sheet.h"

namespace tarvolin {

class CPngButton : public QAbstractButton {
  Q_OBJECT

 public:
  // Which picture a drawing uses, by the first rule that applies (top to bottom).
  enum class SheetState { kDisabled, kCheckOn, kCheckOff, kDown, kOver, kSelected, kNormal };

  struct TextStyle {
    bool showText = false;
    int pointSize = 8;
    QString face = QStringLiteral("Tahoma Unicode MS");
    QColor normal = Qt::black, over = Qt::black, down = Qt::black, disabled = Qt::black, selected = Qt::black;
    Qt::Alignment format = Qt::AlignCenter;  // centred on one line
  };

  // Called after every drawing with the button and whether the normal sheet was used.
  using DrawCallback = std::function<void(CPngButton&, bool isNormal)>;

  static constexpr int kTooltipDelayMs = 300;
  static constexpr int kWeightNormal = 400;
  static constexpr int kWeightSlanted = 956;

  explicit CPngButton(QWidget* parent = nullptr);
  ~CPngButton() override;

  void SetImages(const ImageSheet* normal, const ImageSheet* over, const ImageSheet* down,
                 const ImageSheet* disabled, const ImageSheet* selected);
  // Sheet position and the five sheets; what the layout functions call.
  void SetImagesAt(int x, int y, const ImageSheet* normal, const ImageSheet* over, const ImageSheet* down,
                   const ImageSheet* disabled, const ImageSheet* selected);
  void SetImageOffset(int x, int y);
  void SetCheckImages(const ImageSheet* off, const ImageSheet* on, bool checkMode, bool checked);
  void SetSelected(bool selected, bool drawNow);
  void SetFrame(const QColor& colour, bool on);
  void SetTextStyle(const TextStyle& style);
  void SetTextOffsets(int left, int right, int top, int bottom);
  // Escapement in tenths of a degree; slanted gives the heavy weight.
  void SetTextAngle(int escapement, bool slanted);
  void SetDrawCallback(DrawCallback callback);
  // An empty text changes nothing. The tip shows 300 ms after the mouse enters.
  void SetTooltipText(const QString& text, bool activate);
  void DestroyTooltip();
  // The caption drawn over the picture (the button's text); also its accessible name.
  void SetCaption(const QString& caption);
  // Name for screen readers of a button without caption: the name printed on the
  // key, or what the picture stands for. The tooltip then becomes its description.
  void SetKeyName(const QString& name);
  // Draws now.
  void Redraw();

  SheetState ChooseState() const;
  const ImageSheet* SheetFor(SheetState state) const;
  const ImageSheet* CurrentSheet() const { return current_; }
  QPoint SheetPosition() const { return {sheetX_, sheetY_}; }
  bool IsSelected() const { return selected_; }
  bool IsHovering() const { return hovering_; }
  bool IsFrameOn() const { return frame_; }
  const TextStyle& Style() const { return style_; }
  QFont CaptionFont() const;
  QRect TextRect() const;
  const QString& TooltipText() const { return tooltipText_; }
  bool TooltipActive() const { return tooltipActive_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // The button's rectangle of its sheets, and each of its sheets' piece of it kept.
  QRect SheetRect() const;
  void KeepPieces();
  QColor TextColour(SheetState state) const;
  void ShowTooltip();
  void UpdateAccessibleName();

  const ImageSheet* normal_ = nullptr;
  const ImageSheet* over_ = nullptr;
  const ImageSheet* down_ = nullptr;
  const ImageSheet* disabled_ = nullptr;
  const ImageSheet* selectedSheet_ = nullptr;
  const ImageSheet* current_ = nullptr;
  const ImageSheet* checkOff_ = nullptr;
  const ImageSheet* checkOn_ = nullptr;
  bool hovering_ = false;
  bool selected_ = false;
  bool checkMode_ = false;
  bool checked_ = false;
  int sheetX_ = 0;
  int sheetY_ = 0;
  TextStyle style_;
  int offsetLeft_ = 0, offsetRight_ = 0, offsetTop_ = 0, offsetBottom_ = 0;
  int escapement_ = 0;
  bool slanted_ = false;
  DrawCallback callback_;
  QString tooltipText_;
  bool tooltipActive_ = false;
  QTimer tooltipTimer_;
  QString keyName_;
  bool frame_ = false;
  QColor frameColour_ = Qt::black;
  // The focus came from the keyboard (or the program), not with the window's
  // activation: only then is the focus frame drawn.
  bool focusShown_ = false;
};

}  // namespace tarvolin
