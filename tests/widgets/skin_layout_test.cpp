/*
 * Checks how values in a skin INI file become widget geometry and button pictures.
 * ParseLayoutValue is tested alone on strings; the other tests go through a file and a painted
 * image sheet made by the fixture, whose marked pixels show which part of the sheet a button
 * copied. Together they fix what each layout function does with a missing key: the fallback is the
 * rectangle (1, 1, 1, 1), and whether the control is also disabled depends on the function called.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <QLabel>

#include "picture_helpers.h"
#include "support/temp_dir.h"
#include "widgets/png_button.h"
#include "widgets/skin_layout.h"

namespace tarvolin {
namespace {

TEST(SkinLayout, ParsesFourNumbersAndRefusesFewer) {
  struct Case {
    const char* value;
    std::optional<QRect> expected;
  };
  // Blanks may stand before a number but not before its comma, so "10, 20" passes and "10 ,20" is
  // refused. Whatever follows the fourth number is ignored, and a number too large for an int
  // refuses the whole value.
  const Case cases[] = {
      {"10,20,30,40", QRect(10, 20, 30, 40)},
      {"10, 20, 30, 40", QRect(10, 20, 30, 40)},
      {"  10,\t20,30,40", QRect(10, 20, 30, 40)},
      {"1,1,1,1,x", QRect(1, 1, 1, 1)},
      {"10,20,30,40,junk", QRect(10, 20, 30, 40)},
      {"-5,+3,2,1", QRect(-5, 3, 2, 1)},
      {"10,20,30", std::nullopt},
      {"10,20,30,", std::nullopt},
      {"10;20;30;40", std::nullopt},
      {"10 ,20,30,40", std::nullopt},
      {"", std::nullopt},
      {"x,1,1,1", std::nullopt},
      {"99999999999,1,1,1", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ParseLayoutValue(c.value), c.expected);
  }
}

class SkinLayoutFile : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (dir_.path() / "Test.ini").string();
    std::ofstream(path_) << "[BUTTONINFO]\nPLACED=10,20,30,40\nSPACED=10, 20, 30, 40\nSHORT=10,20,30\n"
                            "HIDDEN=1,1,60,20\nARROW=50,60,12,14\n[BUTTONINFO2]\nUP_ARROW_LEFT1=300,5,1,1\n";
    QImage picture(400, 400, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // A button at (10, 20) copies its picture from one pixel up and left, so its own pixel (0, 0)
    // is the sheet's (9, 19). In the same way the arrow value 300,5 leads to the green pixel at
    // (299, 4).
    picture.setPixelColor(9, 19, Qt::red);
    picture.setPixelColor(299, 4, Qt::green);
    sheet_ = MakeImageSheet(QPixmap::fromImage(picture), QSize(300, 300));
  }
  void Layout(CPngButton& b, const char* key) {
    // One sheet serves all five pictures, so the pixel a test reads back does not depend on the
    // state the button is painted in.
    LayoutImageButton(b, path_, kLayoutSection, key, &sheet_, &sheet_, &sheet_, &sheet_, &sheet_);
  }

  test::TempDir dir_;
  std::string path_;
  ImageSheet sheet_;
};

TEST_F(SkinLayoutFile, ImageButtonTakesPlaceSizeAndPicture) {
  for (const char* key : {"PLACED", "SPACED"}) {
    SCOPED_TRACE(key);
    CPngButton b;
    Layout(b, key);
    EXPECT_EQ(b.geometry(), QRect(10, 20, 30, 40));
    EXPECT_EQ(b.SheetPosition(), QPoint(10, 20));
    EXPECT_TRUE(b.isEnabled());
    EXPECT_EQ(test::PixelOf(b, {0, 0}), QColor(Qt::red));  // copied from (9, 19)
  }
}

TEST_F(SkinLayoutFile, MissingShortOrOneOneValueDisablesTheButton) {
  // The three keys are absent, one number short, and placed at (1, 1). HIDDEN has a real size of
  // 60 by 20, so it is the position that disables the button, not the size.
  for (const char* key : {"NOT_THERE", "SHORT", "HIDDEN"}) {
    SCOPED_TRACE(key);
    CPngButton b;
    Layout(b, key);
    EXPECT_FALSE(b.isEnabled());
    EXPECT_EQ(b.pos(), QPoint(1, 1));
  }
  CPngButton b;
  Layout(b, "NOT_THERE");
  EXPECT_EQ(b.size(), QSize(1, 1));
  CPngButton missingFile;
  // An INI file that does not exist must give the same result as a key that does not exist.
  LayoutImageButton(missingFile, path_ + ".none", kLayoutSection, "PLACED", &sheet_, &sheet_, &sheet_, &sheet_,
                    &sheet_);
  EXPECT_EQ(missingFile.geometry(), QRect(1, 1, 1, 1));
  EXPECT_FALSE(missingFile.isEnabled());
}

TEST_F(SkinLayoutFile, PlainControlIsPlacedButStaysEnabled) {
  QLabel label;
  LayoutControl(label, path_, kLayoutSection, "PLACED");
  EXPECT_EQ(label.geometry(), QRect(10, 20, 30, 40));
  // The second call overwrites the earlier placement rather than leaving it alone, but unlike an
  // image button the control is not disabled.
  LayoutControl(label, path_, kLayoutSection, "NOT_THERE");
  EXPECT_EQ(label.geometry(), QRect(1, 1, 1, 1));
  EXPECT_TRUE(label.isEnabled());
}

TEST_F(SkinLayoutFile, ArrowButtonTakesItsPictureFromTheSecondKey) {
  CPngButton b;
  // Place and size come from ARROW, the sheet position from the first two numbers of
  // UP_ARROW_LEFT1. The 1,1 that ends the second value does not shrink the button, which stays 12
  // by 14.
  LayoutImageButtonAt(b, path_, kLayoutSection, "ARROW", kArrowSection, "UP_ARROW_LEFT1", &sheet_);
  EXPECT_EQ(b.geometry(), QRect(50, 60, 12, 14));
  EXPECT_EQ(b.SheetPosition(), QPoint(300, 5));
  EXPECT_EQ(test::PixelOf(b, {0, 0}), QColor(Qt::green));
  CPngButton missing;
  LayoutImageButtonAt(missing, path_, kLayoutSection, "NOT_THERE", kArrowSection, "NOT_THERE", &sheet_);
  // Unlike LayoutImageButton, this function leaves a button without a value enabled.
  EXPECT_TRUE(missing.isEnabled());
}

TEST_F(SkinLayoutFile, PositionOnlyReaderKeepsTheSize) {
  QLabel label;
  // The size 77 by 11 differs from the 30 by 40 in the file, so a reader that also applied the
  // size would be caught.
  label.setGeometry(0, 0, 77, 11);
  LayoutControlPosition(label, path_, kLayoutSection, "PLACED");
  EXPECT_EQ(label.geometry(), QRect(10, 20, 77, 11));
}

}  // namespace
}  // namespace tarvolin
