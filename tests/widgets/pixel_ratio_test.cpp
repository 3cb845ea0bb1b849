#include <gtest/gtest.h>

#include <QTest>
#include <QImage>

#include <fstream>
#include <optional>

#include "picture_helpers.h"
#include "support/temp_dir.h"
#include "widgets/base_dialog.h"
#include "widgets/image_sheet.h"
#include "widgets/png_button.h"
#include "widgets/skin_prefetch.h"

namespace tarvolin {
namespace {

// A skin whose plain pictures are red and whose twice-size ones are blue.
class PixelRatioSkin : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"bg", "sheet"}) {
      Save(QString("%1.png").arg(name), QSize(60, 40), Qt::red);
      Save(QString("%1@2x.png").arg(name), QSize(120, 80), Qt::blue);
    }
    std::ofstream(dir_ / "Win.ini") << "[SCREEN]\nMain=bg.png\n";
  }
  void TearDown() override { UseSharedSheetRatio(1.0); }
  void Save(const QString& name, QSize size, Qt::GlobalColor colour) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    ASSERT_TRUE(picture.save(Folder() + name));
  }
  QString Folder() const { return QString::fromStdString(dir_.path().string() + "/"); }

  test::TempDir dir_;
};

TEST_F(PixelRatioSkin, AScreenOfTheOtherRatioReplacesTheSetInPlace) {
  CBaseDialog dialog(Folder() + "Win.ini", Folder());
  dialog.LoadSkin();
  const ImageSheet* sheet = dialog.Sheet("sheet.png");
  ASSERT_EQ(dialog.Background().devicePixelRatio(), 1.0);  // the offscreen screen is 1x
  ASSERT_EQ(sheet->pixmap.toImage().pixelColor(0, 0), QColor(Qt::red));

  dialog.UsePixelRatio(2.0);
  EXPECT_EQ(dialog.Background().devicePixelRatio(), 2.0);
  EXPECT_EQ(dialog.Background().toImage().pixelColor(0, 0), QColor(Qt::blue));
  EXPECT_EQ(dialog.Sheet("sheet.png"), sheet);
  EXPECT_EQ(sheet->pixmap.devicePixelRatio(), 2.0);
  EXPECT_EQ(sheet->pixmap.toImage().pixelColor(0, 0), QColor(Qt::blue));
  EXPECT_EQ(dialog.size(), QSize(60, 40));

  dialog.UsePixelRatio(1.0);
  EXPECT_EQ(dialog.Background().devicePixelRatio(), 1.0);
  EXPECT_EQ(sheet->pixmap.devicePixelRatio(), 1.0);
  EXPECT_EQ(sheet->pixmap.toImage().pixelColor(0, 0), QColor(Qt::red));
}

// The window's pictures decoded ahead: the loaders take them from the prefetch
// (each once), in the set of the ratio asked for; what was not asked for, or
// after the prefetch ended, is decoded by the loader as before.
TEST_F(PixelRatioSkin, APrefetchHandsEachPictureOnceInItsSet) {
  const auto pictures = CBaseDialog::PicturesAhead(Folder() + "Win.ini", Folder(), {"sheet.png", "gone.png"}, 2.0);
  ASSERT_EQ(pictures.size(), 4u);  // background, its mask (the same file, plain), the sheets
  EXPECT_TRUE(pictures[0].twice);
  EXPECT_EQ(pictures[1].path, pictures[0].path);
  EXPECT_FALSE(pictures[1].twice);

  std::optional<SkinPrefetch> prefetch(std::in_place, pictures);
  QImage image;
  QString error;
  ASSERT_TRUE(TakePrefetchedPicture(Folder() + "sheet.png", true, &image, &error));
  EXPECT_EQ(image.devicePixelRatio(), 2.0);
  EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::blue));
  EXPECT_FALSE(TakePrefetchedPicture(Folder() + "sheet.png", true, &image, &error));
  EXPECT_FALSE(TakePrefetchedPicture(Folder() + "sheet.png", false, &image, &error));

  ASSERT_TRUE(TakePrefetchedPicture(Folder() + "gone.png", true, &image, &error));
  EXPECT_TRUE(image.isNull());
  EXPECT_EQ(error, "file not found");

  // The window at ratio 1 takes the plain picture from the prefetch (asked for as
  // its mask); the twice-size one stays there until taken or dropped.
  CBaseDialog dialog(Folder() + "Win.ini", Folder());
  dialog.LoadSkin();
  EXPECT_EQ(dialog.Background().toImage().pixelColor(0, 0), QColor(Qt::red));
  EXPECT_FALSE(TakePrefetchedPicture(Folder() + "bg.png", false, &image, &error));
  ASSERT_TRUE(TakePrefetchedPicture(Folder() + "bg.png", true, &image, &error));
  EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::blue));

  prefetch.reset();
  EXPECT_FALSE(TakePrefetchedPicture(Folder() + "bg.png", true, &image, &error));
}

// A shared sheet keeps only the pieces its buttons draw: the whole picture goes
// once the window is up, the buttons draw as before, a piece asked for later
// takes the picture back from its file once, and a screen of the other ratio
// cuts the pieces again from the other set.
TEST_F(PixelRatioSkin, ASharedSheetKeepsOnlyItsButtonsPieces) {
  QImage marked(60, 40, QImage::Format_RGB32);
  marked.fill(Qt::red);
  marked.setPixelColor(9, 9, Qt::green);
  ASSERT_TRUE(marked.save(Folder() + "keys.png"));
  CBaseDialog dialog(Folder() + "Win.ini", Folder());
  dialog.LoadSkin();
  const ImageSheet* sheet = dialog.Sheet("keys.png");
  CPngButton button(&dialog);
  button.setGeometry(10, 10, 20, 10);
  button.SetImagesAt(10, 10, sheet, sheet, sheet, sheet, sheet);
  const int reloads = SharedSheetReloads();

  EXPECT_FALSE(sheet->pixmap.isNull());  // not while the window is being made
  ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->pixmap.isNull(); }, kLetGoAfterMs * 5));
  EXPECT_EQ(test::PixelOf(button, {0, 0}), QColor(Qt::green));
  EXPECT_EQ(test::PixelOf(button, {1, 1}), QColor(Qt::red));
  EXPECT_EQ(SharedSheetReloads(), reloads);

  CPngButton late(&dialog);
  late.setGeometry(30, 20, 10, 10);
  late.SetImagesAt(30, 20, sheet, sheet, sheet, sheet, sheet);
  EXPECT_EQ(test::PixelOf(late, {5, 5}), QColor(Qt::red));
  EXPECT_EQ(SharedSheetReloads(), reloads + 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return sheet->pixmap.isNull(); }, kLetGoAfterMs * 5));

  Save("keys@2x.png", QSize(120, 80), Qt::blue);
  dialog.UsePixelRatio(2.0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return sheet->pixmap.isNull(); }, kLetGoAfterMs * 5));
  EXPECT_EQ(sheet->ratio, 2.0);
  EXPECT_EQ(test::PixelOf(button, {0, 0}), QColor(Qt::blue));
  EXPECT_EQ(test::PixelOf(late, {5, 5}), QColor(Qt::blue));
  EXPECT_EQ(SharedSheetReloads(), reloads + 1);
}

}  // namespace
}  // namespace tarvolin
