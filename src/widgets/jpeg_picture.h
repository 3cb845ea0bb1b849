#pragma once
// JPEG skin pictures decoded straight into 24-bit RGB with libjpeg-turbo. A skin
// picture has no alpha, and three bytes a pixel hold a full-window sheet in three
// quarters of the memory of Qt's reader, which widens every row to 32 bits in a
// pass of its own (a sixth of the program's start at ratio 2).
#include <QByteArray>
#include <QImage>
#include <QString>

namespace tarvolin {

// True when the bytes start as a JPEG file does (the SOI marker FF D8 FF).
bool LooksLikeJpeg(const QByteArray& file);

// The picture as QImage::Format_RGB888 (greyscale widened to RGB), or a null
// image with libjpeg's reason in *error: a corrupt or truncated file, a colour
// model other than greyscale or RGB (CMYK), or a size QImage cannot hold.
QImage DecodeJpeg(const QByteArray& file, QString* error);

}  // namespace tarvolin
