#pragma once
// Loading the picture files of a skin. A window cannot be drawn without its
// background and its mask, so a missing, unreadable or undecodable one ends the
// program: the reason and the file go to stderr and, when a display is open, into
// a message box, and the exit status says it failed. Sheet pictures are softer:
// a bad one is reported on stderr and the controls cut from it stay blank.
#include <QImage>
#include <QPixmap>
#include <QString>

namespace tarvolin {

inline constexpr int kExitSkinPicture = 3;

// The picture at path, or in the "@2x" set when twice (the plain one when that
// is missing or not twice the plain size, marked with ratio 2 so that it keeps
// the plain picture's logical size), or a null image with the reason in *error.
// Safe on any thread.
QImage DecodeSkinPicture(const QString& path, bool twice, QString* error);

// The picture at path, or a null image with the reason in *error.
QImage LoadSkinImage(const QString& path, QString* error);
// The same as a pixmap for a screen of the given device pixel ratio: above 1 the
// twice-size "name@2x.ext" beside the file is taken when it loads, marked with
// ratio 2 so that it keeps the logical size of the plain picture. Only one of
// the two is decoded.
QPixmap LoadSkinPixmap(const QString& path, qreal devicePixelRatio, QString* error);

// The picture as LoadSkinPixmap gives it, or a null one with the reason and the
// file on stderr (the soft failure of a sheet or busy picture).
QPixmap SoftSkinPixmap(const QString& path, qreal devicePixelRatio);

// Reports the failure (stderr, message box when a display is open) and ends the
// process with kExitSkinPicture.
[[noreturn]] void FailSkinPicture(const QString& path, const QString& reason);

// Load or end the process through FailSkinPicture.
QImage RequireSkinImage(const QString& path);
QPixmap RequireSkinPixmap(const QString& path, qreal devicePixelRatio);

// Device pixel ratio of the primary screen, 1 without one.
qreal ScreenPixelRatio();

}  // namespace tarvolin
