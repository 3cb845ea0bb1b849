#pragma once
// Image sheets: one full-window picture per button state, made once per picture
// and window size and shared by every window that asks for it. A sheet covers at
// most the window's client area plus 100 pixels to the right and below, holding
// the picture's top-left part 1:1; image buttons draw their rectangle of it, and
// where the picture does not reach they draw nothing.
//
// A button keeps its rectangle of each of its sheets. A shared sheet later cuts
// those pieces out and lets its whole picture go (kLetGoAfterMs after it was
// made, once the window is up: the cutting is not in the way of its start). The
// buttons of a window cover about half of it, and at ratio 2 a whole sheet is
// 8 MiB. A piece asked for after that takes the picture back from its file.
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <map>
#include <set>
#include <tuple>

namespace tarvolin {

// What a button draws: source (device pixels) of pixels, at a logical offset in
// its rectangle; pixels are empty where the picture does not reach.
struct SheetPiece {
  QPixmap pixels;
  QRect source;
  QPoint at;
};

struct ImageSheet {
  // Logical size at most client + (100, 100); null while a shared sheet that cut
  // its pieces has let it go (mutable: a piece asked for then takes it back).
  mutable QPixmap pixmap;
  qreal ratio = 1.0;  // device pixel ratio of the picture
  // Takes the picture back for a shared sheet that let it go; empty otherwise.
  std::function<QPixmap()> reload;

  bool IsNull() const { return pixmap.isNull() && !reload; }
  // The sheet's part under a logical rectangle: its piece when cut, else from
  // the whole picture (taken back when it was let go).
  SheetPiece Piece(const QRect& logical) const;
  // A rectangle a button draws, for the pieces cut when the whole goes.
  void Keep(const QRect& logical) const;
  // Cuts the kept pieces and lets the whole picture go, when it can be taken
  // back; true when it did.
  bool LetWholeGo();
  // The picture changed (another ratio): the pieces are cut again from it.
  void Recut() { pieces_.clear(); }

 private:
  using Key = std::tuple<int, int, int, int>;
  SheetPiece Cut(const QRect& logical) const;
  SheetPiece FromWhole(const QRect& logical) const;
  mutable std::map<Key, SheetPiece> pieces_;  // cut
  mutable std::set<Key> kept_;
};

inline constexpr int kSheetMargin = 100;
inline constexpr int kLetGoAfterMs = 1000;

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
// so far is loaded again from it in place, its pieces to be cut again, so the controls
// holding it keep their pointers and the first set is let go.
void UseSharedSheetRatio(qreal ratio);

// How often a shared sheet took its whole picture back from its file for a piece
// it had not kept (each costs a decoding); for the tests.
int SharedSheetReloads();

}  // namespace tarvolin
