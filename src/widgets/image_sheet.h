#pragma once
// Image sheets: one full-window picture per button state, made once per picture
// and window size and shared by every window that asks for it. A sheet covers at
// most the window's client area plus 100 pixels to the right and below, holding
// the picture's top-left part 1:1; image buttons copy their rectangle out of it,
// and where the picture does not reach they draw nothing.
#include <QPixmap>
#include <QSize>
#include <QString>

namespace tarvolin {

struct ImageSheet {
  QPixmap pixmap;  // logical size at most client + (100, 100); device pixel ratio of the picture
  bool IsNull() const { return pixmap.isNull(); }
};

inline constexpr int kSheetMargin = 100;

// A sheet for a client area of clientSize from picture: W = width + 100,
// H = height + 100, the picture's top-left part clipped to W x H. A picture
// that fits is shared as it is, so its pixels are held once; a larger one is
// cut. A null picture gives an undrawn (transparent) W x H sheet.
ImageSheet MakeImageSheet(const QPixmap& picture, QSize clientSize);

// The shared sheet of a picture file for a client size, made on first use and
// kept until the process ends. A picture that cannot be loaded is reported on
// stderr once and gives an undrawn sheet.
const ImageSheet* SharedImageSheet(const QString& picturePath, QSize clientSize);

// Makes the shared sheets for a screen of the given device pixel ratio: when
// that calls for the other picture set (plain or twice-size), every sheet made
// so far is loaded again from it in place, so the controls holding it keep
// their pointers and the first set is let go.
void UseSharedSheetRatio(qreal ratio);

}  // namespace tarvolin
