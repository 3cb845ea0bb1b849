// The skin preview builds each window through the toolkit; a skin that lacks a
// picture ends it with a failure that names the file.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>

#include "core/platform/private_profile.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace tarvolin {
namespace {

namespace fs = std::filesystem;
const std::string kPreview = std::string(TARVOLIN_BIN_DIR) + "/tarvolin-skin-preview";
const fs::path kSkins = fs::path(TARVOLIN_BIN_DIR) / "Skins";

// Qt's offscreen platform lets the child process build and grab windows on a machine without a
// display.
test::ChildOptions Offscreen() {
  test::ChildOptions options;
  options.set = {{"QT_QPA_PLATFORM", "offscreen"}};
  return options;
}

TEST(SkinPreview, EveryWindowOpensAtItsPictureSize) {
  test::TempDir dir;
  for (const char* window : {"Main", "Composite", "Profile", "UpdateDlg", "Message", "AppRules", "About"}) {
    SCOPED_TRACE(window);
    const auto shot = (dir / (std::string(window) + ".png")).string();
    // With --grab the preview saves its picture and returns without entering the event loop, so
    // the child ends by itself.
    const auto r = test::RunProgram({kPreview, "--grab", shot, "--lang", "1", window},
                                    Offscreen());
    ASSERT_EQ(r.exit, 0) << r.err;
    // The expected size is taken from the picture that the window's own INI file names, so a
    // redrawn skin of another size needs no change here.
    const std::string background = ReadPrivateProfileString("SCREEN", "Main", "", kProfileBufferShort,
                                                             (kSkins / (std::string(window) + ".ini")).string());
    const QImage expected(QString::fromStdString((kSkins / background).string()));
    const QImage image(QString::fromStdString(shot));
    // Two images that failed to load would have equal, empty sizes, and the comparison below would
    // pass for nothing.
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(image.size(), expected.size());
  }
}

TEST(SkinPreview, MissingMainPictureFailsNamingTheFile) {
  test::TempDir dir;
  const fs::path skins = dir / "Skins";
  // Works on a copy, because the test removes and overwrites pictures that the other test reads
  // from the built skin.
  fs::copy(kSkins, skins);
  fs::remove(skins / "main_bg.jpg");
  // No --grab is given, so the failure has to come before the event loop; a window that opened
  // would keep the child running.
  const auto r = test::RunProgram({kPreview, "--skins", skins.string(), "Main"},
                                  Offscreen());
  EXPECT_EQ(r.exit, 3);
  EXPECT_NE(r.err.find((skins / "main_bg.jpg").string()), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("file not found"), std::string::npos) << r.err;

  // A damaged mask is as fatal as a missing one.
  fs::copy_file(kSkins / "main_bg.jpg", skins / "main_bg.jpg");
  { std::FILE* f = std::fopen((skins / "main_mask.bmp").c_str(), "w"); std::fputs("not a picture", f); std::fclose(f); }
  // The background picture is back in place, which leaves the overwritten mask as the one changed
  // picture in the copied skin.
  const auto damaged = test::RunProgram({kPreview, "--skins", skins.string(), "Main"},
                                        Offscreen());
  EXPECT_EQ(damaged.exit, 3);
  EXPECT_NE(damaged.err.find("main_mask.bmp"), std::string::npos) << damaged.err;
}

}  // namespace
}  // namespace tarvolin
