// A plain window whose application id is the first argument: Qt gives it to the
// compositor as the Wayland app_id. It takes the keyboard focus when shown.
#include <QGuiApplication>
#include <QRasterWindow>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  QGuiApplication app(argc, argv);
  QGuiApplication::setDesktopFileName(QString::fromUtf8(argv[1]));
  QRasterWindow window;
  window.setTitle(QString::fromUtf8(argv[1]));
  window.resize(200, 100);
  window.show();
  return app.exec();
}
