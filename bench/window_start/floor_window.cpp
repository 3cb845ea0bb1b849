// The floor of the start benchmark: what any Qt 6 program pays to map a
// frameless window of the main window's size with the same number of
// full-window picture sheets and painted child buttons, and a tray icon.
// Usage: bench_window_floor WIDTH HEIGHT SHEETS BUTTONS
#include <QAbstractButton>
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QWidget>

#include <cstdlib>
#include <vector>

namespace {

class SheetButton : public QAbstractButton {
 public:
  SheetButton(const QPixmap& sheet, QWidget* parent) : QAbstractButton(parent), sheet_(sheet) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawPixmap(rect(), sheet_, geometry());
  }

 private:
  const QPixmap& sheet_;
};

class FloorWindow : public QWidget {
 public:
  FloorWindow(int width, int height, int sheets, int buttons) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(width, height);
    for (int i = 0; i < sheets; ++i) {
      sheets_.emplace_back(width + 100, height + 100);
      sheets_.back().fill(QColor::fromHsv((i * 50) % 360, 200, 200));
    }
    const int columns = 20;
    for (int i = 0; i < buttons; ++i) {
      auto* b = new SheetButton(sheets_[static_cast<std::size_t>(i) % sheets_.size()], this);
      b->setGeometry(10 + (i % columns) * (width - 20) / columns, 10 + (i / columns) * 40, 40, 36);
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawPixmap(0, 0, sheets_.front());
  }

 private:
  std::vector<QPixmap> sheets_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 5) return 2;
  FloorWindow window(std::atoi(argv[1]), std::atoi(argv[2]), std::max(1, std::atoi(argv[3])), std::atoi(argv[4]));
  QSystemTrayIcon tray(QIcon(QPixmap(16, 16)));
  tray.show();
  window.show();
  return QApplication::exec();
}
