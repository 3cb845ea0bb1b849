/*
 * Checks when a skin window opens its INI file and when it notices that the file has changed. The
 * fixture writes a small picture and an INI file into a temporary directory, and the tests load a
 * CBaseDialog from them and place child widgets through LayoutControl with the same path. The
 * order of loading, rewriting and releasing decides which numbers a widget gets.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <fstream>

#include "support/open_counter.h"
#include "support/temp_dir.h"
#include "widgets/base_dialog.h"
#include "widgets/skin_layout.h"

namespace tarvolin {
namespace {

class SkinIniOnce : public ::testing::Test {
 protected:
  void SetUp() override {
    QImage bg(60, 40, QImage::Format_RGB32);
    bg.fill(qRgb(40, 40, 40));
    ASSERT_TRUE(bg.save(QString::fromStdString((dir_ / "bg.png").string())));
    path_ = (dir_ / "Win.ini").string();
    WriteIni("10,20,30,40");
  }
  void WriteIni(const char* placeA) const {
    // The stream is a temporary that closes at the end of the statement, so the new text replaces
    // the old on disk before the caller goes on.
    std::ofstream(path_) << "[SCREEN]\nMain=bg.png\nLink=http://example.org/\n[BUTTONINFO]\nA=" << placeA
                         << "\nB= 1, 2, 3, 4\n";
  }
  QString Folder() const { return QString::fromStdString(dir_.path().string() + "/"); }

  test::TempDir dir_;
  std::string path_;
};

TEST_F(SkinIniOnce, AWindowLaysOutItsControlsFromOneReadingOfItsFile) {
  CBaseDialog dialog(QString::fromStdString(path_), Folder());
  // Created before LoadSkin, so the single open expected below covers the loading, three layouts
  // and two string lookups, including the key and the string that are absent.
  test::OpenCounter opens(path_);
  dialog.LoadSkin();
  QWidget a(&dialog), b(&dialog), missing(&dialog);
  LayoutControl(a, path_, kLayoutSection, "A");
  LayoutControl(b, path_, kLayoutSection, "B");
  LayoutControl(missing, path_, kLayoutSection, "MISSING");
  EXPECT_EQ(dialog.SkinString("SCREEN", "Link", ""), "http://example.org/");
  EXPECT_EQ(dialog.SkinString("SCREEN", "Nothing", "default"), "default");
  EXPECT_EQ(opens.Take(), 1);
  EXPECT_EQ(a.geometry(), QRect(10, 20, 30, 40));
  EXPECT_EQ(b.geometry(), QRect(1, 2, 3, 4));
  EXPECT_EQ(missing.geometry(), QRect(1, 1, 1, 1));
}

TEST_F(SkinIniOnce, AReleasedOrReloadedSkinSeesTheFileAsItIsNow) {
  CBaseDialog dialog(QString::fromStdString(path_), Folder());
  dialog.LoadSkin();
  QWidget a(&dialog);
  WriteIni("5,6,7,8");
  LayoutControl(a, path_, kLayoutSection, "A");
  EXPECT_EQ(a.geometry(), QRect(10, 20, 30, 40));  // still the text the window holds

  // With the held text given up, the next layout has to open the file and finds 5,6,7,8.
  dialog.ReleaseSkin();
  test::OpenCounter opens(path_);
  LayoutControl(a, path_, kLayoutSection, "A");
  EXPECT_EQ(a.geometry(), QRect(5, 6, 7, 8));
  EXPECT_EQ(opens.Take(), 1);

  WriteIni("9,9,9,9");
  dialog.LoadSkin();
  LayoutControl(a, path_, kLayoutSection, "A");
  EXPECT_EQ(a.geometry(), QRect(9, 9, 9, 9));
}

}  // namespace
}  // namespace tarvolin
