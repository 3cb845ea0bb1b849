/*
 * Runs CBaseDialog and the skin picture loader on a small skin folder built afresh for each test.
 * A test writes Win.ini to name the pictures, builds a dialog from that file and the folder, and
 * calls LoadSkin, which gives the window its size, outline, background and icon. The remaining
 * tests cover dragging, the exit on an unusable picture and the choice of double-size pictures.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <fstream>

#include "support/temp_dir.h"
#include "widgets/base_dialog.h"
#include "widgets/png_button.h"
#include "widgets/skin_picture.h"

namespace tarvolin {
namespace {

// A 60 x 40 background (grey) whose corners are pure white, and a separate mask.
class SkinFolder : public ::testing::Test {
 protected:
  // Both pictures are saved in lossless formats, because the tests depend on exact colours.
  void SetUp() override {
    QImage bg(60, 40, QImage::Format_RGB32);
    bg.fill(qRgb(40, 40, 40));
    bg.setPixel(0, 0, qRgb(255, 255, 255));
    // One step of blue short of white, to show that only an exact match with white is cut out of
    // the window.
    bg.setPixel(59, 39, qRgb(255, 255, 254));
    ASSERT_TRUE(bg.save(Path("bg.png")));
    QImage mask(60, 40, QImage::Format_RGB32);
    mask.fill(qRgb(0, 0, 0));
    // Only row 0 is white, so (5, 0) and (5, 1) fall on opposite sides of the outline.
    for (int x = 0; x < 60; ++x) mask.setPixel(x, 0, qRgb(255, 255, 255));
    ASSERT_TRUE(mask.save(Path("mask.bmp")));
  }
  QString Path(const char* name) const { return QString::fromStdString((dir_ / name).string()); }
  QString Folder() const { return QString::fromStdString(dir_.path().string() + "/"); }
  // Each call replaces the same Win.ini. The temporary stream is closed at the end of its
  // statement, so the text is on disk before the path is returned.
  QString WriteIni(const std::string& screen) const {
    std::ofstream(dir_ / "Win.ini") << "[SCREEN]\n" << screen;
    return Path("Win.ini");
  }

  test::TempDir dir_;
};

TEST_F(SkinFolder, WindowTakesThePictureSizeAndTheMaskOutline) {
  CBaseDialog dialog(WriteIni("Main=bg.png\nMask=mask.bmp\n"), Folder());
  // A size unlike the picture's, so that 60 x 40 can only come from LoadSkin.
  dialog.resize(500, 500);
  dialog.LoadSkin();
  EXPECT_EQ(dialog.size(), QSize(60, 40));
  EXPECT_FALSE(dialog.mask().contains(QPoint(5, 0)));
  EXPECT_TRUE(dialog.mask().contains(QPoint(5, 1)));
  EXPECT_EQ(dialog.grab().toImage().pixelColor(10, 10), QColor(40, 40, 40));
  EXPECT_TRUE(dialog.isWindow());
  EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(SkinFolder, WindowIconComesFromTheSkinWhenItHasOne) {
  CBaseDialog plain(WriteIni("Main=bg.png\n"), Folder());
  plain.LoadSkin();
  // Taken before icon128.png exists. The ini text is the same for both dialogs, so the file's
  // presence in the folder is all that can change the icon.
  const qint64 appIcon = plain.windowIcon().cacheKey();
  QImage icon(64, 64, QImage::Format_ARGB32);
  icon.fill(Qt::red);
  ASSERT_TRUE(icon.save(Path("icon128.png")));
  CBaseDialog withIcon(WriteIni("Main=bg.png\n"), Folder());
  withIcon.LoadSkin();
  EXPECT_NE(withIcon.windowIcon().cacheKey(), appIcon);
  EXPECT_EQ(withIcon.windowIcon().pixmap(64, 64).toImage().pixelColor(10, 10), QColor(Qt::red));
}

TEST_F(SkinFolder, WithoutMaskKeyTheBackgroundIsTheMask) {
  CBaseDialog dialog(WriteIni("Main=bg.png\n"), Folder());
  dialog.LoadSkin();
  EXPECT_FALSE(dialog.mask().contains(QPoint(0, 0)));   // pure white
  EXPECT_TRUE(dialog.mask().contains(QPoint(59, 39)));  // (255, 255, 254)
  EXPECT_TRUE(dialog.mask().contains(QPoint(30, 20)));
}

TEST_F(SkinFolder, ReleaseForgetsThePictures) {
  CBaseDialog dialog(WriteIni("Main=bg.png\n"), Folder());
  dialog.LoadSkin();
  EXPECT_TRUE(dialog.HasSkin());
  dialog.ReleaseSkin();
  EXPECT_FALSE(dialog.HasSkin());
  // A second release, with nothing loaded, must be harmless.
  dialog.ReleaseSkin();
  EXPECT_FALSE(dialog.HasSkin());
}

// Counts the requests to move the window and reports success without starting a real move, which
// would need a window system and a held pointer.
class DragProbe : public CBaseDialog {
 public:
  using CBaseDialog::CBaseDialog;
  int moves = 0;

 protected:
  bool BeginSystemMove() override {
    ++moves;
    return true;
  }
};

TEST_F(SkinFolder, PressOnTheBackgroundDragsPressOnAButtonDoesNot) {
  DragProbe dialog(WriteIni("Main=bg.png\n"), Folder());
  dialog.LoadSkin();
  CPngButton button(&dialog);
  button.setGeometry(40, 20, 15, 15);
  dialog.show();
  // Events are delivered directly and handled before sendEvent returns, so the counter can be read
  // straight after.
  auto press = [](QWidget& w, QPoint at) {
    QMouseEvent e(QEvent::MouseButtonPress, at, w.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
    QMouseEvent up(QEvent::MouseButtonRelease, at, w.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &up);
  };
  press(dialog, {10, 10});
  EXPECT_EQ(dialog.moves, 1);
  // Qt passes a mouse press that a child ignores on to its parent, so a button that did not accept
  // it would start a drag and make the count 2.
  press(button, {5, 5});
  EXPECT_EQ(dialog.moves, 1);
}

// A window cannot go on without its pictures: the process ends, says which file
// and fails, instead of ending silently with success.
using SkinFolderDeathTest = SkinFolder;

TEST_F(SkinFolderDeathTest, MissingPictureEndsTheProcessNamingTheFile) {
  // In this style the child process starts the test program again instead of going on from a fork,
  // which matters once Qt may have threads running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    std::string screen;
    const char* expected;
  };
  // The expected texts are regular expressions matched against the error output, hence the escaped
  // dots. The undecodable case names Win.ini itself as the picture: a file that exists but holds
  // no image.
  const Case cases[] = {
      {"missing background", "Main=gone.jpg\n", "gone\\.jpg: file not found"},
      {"missing mask", "Main=bg.png\nMask=nomask.bmp\n", "nomask\\.bmp"},
      {"undecodable", "Main=Win.ini\n", "Win\\.ini"},
      {"no Main entry", "Mask=mask.bmp\n", "Win\\.ini: no \"Main\" picture"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString ini = WriteIni(c.screen);
    // The dialog is built inside the statement, so it exists only in the child. A LoadSkin that
    // returned would fail the case, as would any other exit code.
    EXPECT_EXIT(
        {
          CBaseDialog dialog(ini, Folder());
          dialog.LoadSkin();
        },
        ::testing::ExitedWithCode(kExitSkinPicture), c.expected);
  }
}

TEST_F(SkinFolder, DoubleSizePictureIsUsedOnlyOnHiDpiScreens) {
  // Exactly twice 60 x 40, and green where the plain picture is grey, so the colour tells which
  // file was read.
  QImage twice(120, 80, QImage::Format_RGB32);
  twice.fill(qRgb(0, 200, 0));
  ASSERT_TRUE(twice.save(Path("bg@2x.png")));
  QString error;
  const QPixmap plain = LoadSkinPixmap(Path("bg.png"), 1.0, &error);
  EXPECT_EQ(plain.devicePixelRatio(), 1.0);
  const QPixmap hidpi = LoadSkinPixmap(Path("bg.png"), 2.0, &error);
  EXPECT_EQ(hidpi.devicePixelRatio(), 2.0);
  // 120 x 80 pixels at ratio 2 still take up 60 x 40 on the screen, so the layout does not change.
  EXPECT_EQ(hidpi.deviceIndependentSize().toSize(), QSize(60, 40));
  EXPECT_EQ(hidpi.toImage().pixelColor(5, 5), QColor(0, 200, 0));
  // A double-size picture of the wrong size is not trusted.
  twice = twice.scaled(100, 80);
  ASSERT_TRUE(twice.save(Path("bg@2x.png")));
  // 100 is not twice 60, so the plain picture is used although the screen asks for ratio 2.
  EXPECT_EQ(LoadSkinPixmap(Path("bg.png"), 2.0, &error).devicePixelRatio(), 1.0);
}

}  // namespace
}  // namespace tarvolin
