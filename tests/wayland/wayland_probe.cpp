// Opens windows the way ours are made (frameless, shaped by a mask, dragged with a
// system move, a second frameless window for an editor placed by the program) on
// the Wayland platform and fails on any Qt warning about them. Run by
// run_under_weston.sh, which starts the compositor; tells whether Qt's Wayland
// platform carries what the windows rely on.
#include <QApplication>
#include <QDialog>
#include <QRegion>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

namespace {

int g_warnings = 0;

void CountWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  std::fprintf(stderr, "%s: %s\n", context.category ? context.category : "default",
               qPrintable(message));
  if (type != QtDebugMsg && type != QtInfoMsg) ++g_warnings;
}

bool ShowAndWait(QWidget& w, const char* what) {
  w.show();
  if (!QTest::qWaitForWindowExposed(&w, 5000)) {
    std::fprintf(stderr, "%s was never exposed\n", what);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  qInstallMessageHandler(CountWarnings);
  QApplication app(argc, argv);
  if (QGuiApplication::platformName() != QLatin1String("wayland")) {
    std::fprintf(stderr, "platform is %s, not wayland\n", qPrintable(QGuiApplication::platformName()));
    return 1;
  }

  QWidget main(nullptr, Qt::Window | Qt::FramelessWindowHint);
  main.setWindowTitle(QStringLiteral("Tarvolin Wayland probe"));
  main.resize(640, 360);
  main.setMask(QRegion(0, 0, 640, 360, QRegion::Ellipse));
  if (!ShowAndWait(main, "the main window")) return 1;
  // Without a pointer press there is no serial to move with, so the compositor
  // refuses; what matters is that Qt offers the operation without a warning.
  main.windowHandle()->startSystemMove();

  QDialog editor(&main, Qt::Dialog | Qt::FramelessWindowHint);
  editor.setWindowTitle(QStringLiteral("Tarvolin Wayland probe editor"));
  editor.resize(320, 240);
  editor.move(200, 100);  // a client cannot place itself on Wayland
  if (!ShowAndWait(editor, "the editor")) return 1;
  if (main.size() != QSize(640, 360) || editor.size() != QSize(320, 240)) {
    std::fprintf(stderr, "the compositor changed a window's size\n");
    return 1;
  }
  editor.close();
  main.close();
  if (g_warnings != 0) {
    std::fprintf(stderr, "%d Qt warnings\n", g_warnings);
    return 1;
  }
  std::puts("wayland probe: ok");
  return 0;
}
