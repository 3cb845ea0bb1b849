// tarvolin-skin-gen: writes our skin (the four skin INI files and every picture
// the windows name, each also at twice the size as name@2x.ext) from the layout
// table. The output is the same byte for byte on every run: fixed fonts from the
// given folder, fixed JPEG quality, no time stamps.
//
//   tarvolin-skin-gen --fonts DIR --out DIR
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>

#include <cstdio>
#include <functional>

#include "skin_paint.h"
#include "skin_table.h"

namespace {

using namespace tarvolin::skin;

constexpr int kJpegQuality = 95;
const char* const kFontFiles[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};

QString DoubleName(const QString& file) {
  const int dot = int(file.lastIndexOf('.'));
  return file.left(dot) + "@2x" + file.mid(dot);
}

bool Write(const QImage& image, const QString& path) {
  const QString suffix = path.section('.', -1).toLower();
  QImageWriter writer(path, suffix == "jpg" ? "jpeg" : suffix.toLatin1());
  if (suffix == "jpg") {
    writer.setQuality(kJpegQuality);
    writer.setOptimizedWrite(false);
    writer.setProgressiveScanWrite(false);
  }
  QImage out = image;
  out.setDotsPerMeterX(3780);  // 96 dpi, whatever the screen says
  out.setDotsPerMeterY(3780);
  if (suffix != "png") out = out.convertToFormat(QImage::Format_RGB888);
  if (!writer.write(out)) {
    std::fprintf(stderr, "tarvolin-skin-gen: cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
    return false;
  }
  return true;
}

// Renders a picture at 1x and 2x and writes both.
bool Render(const QString& folder, const QString& file, QSize size, bool alpha,
            const std::function<void(QPainter&)>& draw) {
  for (int scale : {1, 2}) {
    QImage image(size * scale, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    image.fill(alpha ? Qt::transparent : Qt::black);
    {
      QPainter p(&image);
      p.scale(scale, scale);
      draw(p);
    }
    if (!Write(image, folder + "/" + (scale == 1 ? file : DoubleName(file)))) return false;
  }
  return true;
}

bool WriteIni(const QString& folder, const SkinWindow& w) {
  QString text;
  text += "; Written by tarvolin-skin-gen from its layout table; change the table, not this file.\n";
  text += "[SCREEN]\nMain=" + w.background + "\nMask=" + w.mask + "\n";
  // The main window's globe opens the project's home page.
  if (w.ini == "Main.ini") text += QStringLiteral("Link=" TARVOLIN_HOMEPAGE "\n");
  text += "\n[BUTTONINFO]\n";
  for (const SkinItem& item : w.items) {
    const QRect& r = item.rect;
    text += QString("%1=%2,%3,%4,%5\n").arg(item.key).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
  }
  if (!w.arrows.empty()) {
    const SkinItem* arrow = FindItem(w, "LEFT_ARROW");
    const QSize size = arrow ? arrow->rect.size() : QSize(12, 24);
    text += "\n[BUTTONINFO2]\n";
    // Like every sheet, the arrow sheet is drawn one pixel up and left, so an
    // arrow button given (x, y) finds at (x - 1, y - 1) the arrow painted at (x, y).
    for (const ArrowItem& a : w.arrows)
      text += QString("%1=%2,%3,%4,%5\n").arg(a.key).arg(a.at.x()).arg(a.at.y()).arg(size.width()).arg(size.height());
  }
  QSaveFile file(folder + "/" + w.ini);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(text.toUtf8());
  return file.commit();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QString fonts, out;
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == "--fonts") fonts = args[i + 1];
    else if (args[i] == "--out") out = args[i + 1];
  }
  if (fonts.isEmpty() || out.isEmpty()) {
    std::fprintf(stderr, "usage: tarvolin-skin-gen --fonts DIR --out DIR\n");
    return 2;
  }
  QString family;
  for (const char* name : kFontFiles) {
    const int id = QFontDatabase::addApplicationFont(fonts + "/" + name);
    if (id < 0) {
      std::fprintf(stderr, "tarvolin-skin-gen: cannot load the font %s/%s (package fonts-dejavu-core)\n",
                   qPrintable(fonts), name);
      return 1;
    }
    family = QFontDatabase::applicationFontFamilies(id).value(0);
  }
  SetSkinFontFamily(family);
  if (!QDir().mkpath(out)) {
    std::fprintf(stderr, "tarvolin-skin-gen: cannot create %s\n", qPrintable(out));
    return 1;
  }

  bool ok = true;
  for (const SkinWindow& w : SkinWindows()) {
    ok = ok && Render(out, w.background, w.size, false, [&](QPainter& p) { PaintWindowPicture(p, w, SheetRole::kNormal, false); });
    ok = ok && Render(out, w.mask, w.size, false, [&](QPainter& p) { PaintWindowMask(p, w); });
    for (const SheetFile& s : w.sheets)
      ok = ok && Render(out, s.file, w.size, false, [&](QPainter& p) { PaintWindowPicture(p, w, s.role, true); });
  }
  for (const PanelPicture& pic : PanelPictures())
    ok = ok && Render(out, pic.file, pic.size, pic.file.endsWith(".png"), [&](QPainter& p) { PaintPanelPicture(p, pic); });
  // The INI files last: a skin folder with Main.ini is complete.
  for (const SkinWindow& w : SkinWindows()) ok = ok && WriteIni(out, w);
  return ok ? 0 : 1;
}
