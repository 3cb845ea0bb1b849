#include <gtest/gtest.h>

#include <QImage>

#include <fstream>

#include "support/temp_dir.h"
#include "widgets/base_dialog.h"
#include "widgets/image_sheet.h"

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

}  // namespace
}  // namespace tarvolin
