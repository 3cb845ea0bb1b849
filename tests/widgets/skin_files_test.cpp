// The generated skin beside the programs holds every layout key and picture the
// windows read, each picture decodes in the format its name says, and the
// generator writes the same bytes on every run.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>

#include <filesystem>
#include <string>
#include <vector>

#include "core/platform/private_profile.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "widgets/skin_layout.h"

namespace tarvolin {
namespace {

// Ends with a slash because file names are appended to it as they are.
const std::string kSkinsPrefix = std::string(TARVOLIN_BIN_DIR) + "/Skins/";

// Copies the literals into strings of their own, so that computed keys can be appended to the same
// list later.
std::vector<std::string> Keys(std::initializer_list<const char*> keys) { return {keys.begin(), keys.end()}; }

// The keys of the 105 key buttons: "KEY_%03X" of the scan code, extended codes as low byte + 0x80.
std::vector<std::string> KeyButtonKeys() {
  const unsigned scans[] = {
      0x01,  0x3B,  0x3C,  0x3D,  0x3E,  0x3F,  0x40,  0x41,  0x42,  0x43,  0x44,  0x57,  0x58,  0x29,  0x02,
      0x03,  0x04,  0x05,  0x06,  0x07,  0x08,  0x09,  0x0A,  0x0B,  0x0C,  0x0D,  0x2B,  0x0E,  0x0F,  0x10,
      0x11,  0x12,  0x13,  0x14,  0x15,  0x16,  0x17,  0x18,  0x19,  0x1A,  0x1B,  0x3A,  0x1E,  0x1F,  0x20,
      0x21,  0x22,  0x23,  0x24,  0x25,  0x26,  0x27,  0x28,  0x1C,  0x2C,  0x2D,  0x2E,  0x2F,  0x30,  0x31,
      0x32,  0x33,  0x34,  0x35,  0x36,  0x2A,  0x1D,  0x15B, 0x38,  0x39,  0x138, 0x15C, 0x15D, 0x11D, 0x137,
      0x46,  0x45,  0x152, 0x147, 0x149, 0x153, 0x14F, 0x151, 0x148, 0x14B, 0x150, 0x14D, 0x145, 0x135, 0x37,
      0x4A,  0x47,  0x48,  0x49,  0x4E,  0x4B,  0x4C,  0x4D,  0x4F,  0x50,  0x51,  0x11C, 0x52,  0x53,  0x56};
  // Stops the build when an entry is lost or added while the table is edited.
  static_assert(sizeof(scans) / sizeof(scans[0]) == 105);
  std::vector<std::string> keys;
  for (unsigned s : scans) {
    // "KEY_", three hex digits and the closing zero take 8 bytes, so the name always fits.
    char name[16];
    // 0x3B stays as it is and gives KEY_03B; 0x15B is extended, so 0x5B + 0x80 = 0xDB gives
    // KEY_0DB. The two kinds cannot collide: the plain codes in the table end at 0x58, and the
    // extended ones start at 0x9C after the shift.
    std::snprintf(name, sizeof name, "KEY_%03X", s < 0x100 ? s : (s & 0xFF) + 0x80);
    keys.push_back(name);
  }
  return keys;
}

// What one layout file must hold. The three lists are held to different rules: image buttons need
// a real place, controls only a value that parses, and left-out buttons must sit exactly at (1,
// 1). The default for leftOut lets a window without such buttons end its initializer after the
// controls.
struct WindowKeys {
  const char* ini;
  std::vector<std::string> imageButtons;
  std::vector<std::string> controls;
  std::vector<std::string> leftOut = {};  // image buttons this skin leaves out: at (1, 1)
};

// Builds the expected keys of all seven layout files anew on each call. Main.ini has to stay the
// first entry, because the window size test takes its buttons from index 0.
std::vector<WindowKeys> Vocabulary() {
  WindowKeys main{"Main.ini",
                  Keys({"BRAVIK_LINK", "FUNC_PROFILES", "FUNC_MACRO", "CONTROL_OK",
                        "CONTROL_CANCEL", "CONTROL_HELP", "CONTROL_CLOSE", "CONTROL_MINIMIZE", "CONTROL_MENU",
                        "CONTROL2_APPLY", "LOCK_CAPS", "LOCK_NUM", "LOCK_SCROLL", "LOCK_AB", "FLIP_0", "FLIP_1",
                        "FLIP_2", "BRAVIK_VER", "FUNC_PROFILE1", "FUNC_PROFILE2", "FUNC_PROFILE3", "FUNC_DEFAULT",
                        "FUNC_SWITCH", "FUNC_REPORT1", "FUNC_REPORT2", "FUNC_REPORT3", "FUNC_REPORT4", "KEY_FN"}),
                  Keys({"LEFT_ARROW", "RIGHT_ARROW", "CONTROL_UsbStatic", "CONTROL_DengStatic", "CONTROL_DengStaPic",
                        "CONTROL_XGcombox", "CONTROL_JDTStatic", "CONTROL_LightStatic", "CONTROL_LightSlider",
                        "CONTROL_SpeedStatic", "CONTROL_SpeedSlider", "CONTROL_BLFXStatic", "CONTROL_BLFXLStaPic",
                        "CONTROL_BLFXRStaPic", "CONTROL_FYYSStatic", "CONTROL_FYYSButton", "CONTROL_FYSJSStaPic",
                        "CONTROL_FYSJSStatic", "CONTROL_FYCFStatic", "CONTROL_FYdjcfStatic", "CONTROL_FYggcfStatc",
                        "CONTROL_FYdjcfStaPic", "CONTROL_FYggcfStaPic", "CONTROL_HONGPIC", "CONTROL_HUANGPIC",
                        "CONTROL_LVPIC", "CONTROL_LANPIC", "CONTROL_HXysStatic", "CONTROL_HXysButton",
                        "CONTROL_HXsjsStatic", "CONTROL_HXsjsStaPic", "CONTROL_LEDsjsStatic", "CONTROL_LEDsjsStaPic",
                        "CONTROL_JTysStatic", "CONTROL_JTysButton", "CONTROL_USERysStatic", "CONTROL_USERysButton",
                        "CONTROL_USERjsStatic", "CONTROL_USERjsButton", "CONTROL_USERgjStatic",
                        "CONTROL_USERgjStaPic1", "CONTROL_USERgjStaPic2", "CONTROL_TSysStatic", "CONTROL_TSysButton",
                        "CONTROL_TSsjsStatic", "CONTROL_TSsjsStaPic", "CONTROL_CDysStatic", "CONTROL_CDysButton",
                        "CONTROL_CDsjsStatic", "CONTROL_CDsjsStaPic", "CONTROL_umCombo", "CONTROL_Network",
                        "CONTROL_BLFXStatic2", "CONTROL_BLFXStatic3", "CONTROL_BLFXLStaPic2", "CONTROL_BLFXLStaPic3",
                        "CONTROL_BLFXRStaPic2", "CONTROL_BLFXRStaPic3"}),
                  Keys({"FACEBOOK_LINK", "TWITTER_LINK"})};
  // The numbered and per-key buttons are appended here: 28 names from the list above, 9 + 6
  // numbered ones and 105 keys make 148 image buttons.
  for (int g = 1; g <= 9; ++g) main.imageButtons.push_back("FUNC_G" + std::to_string(g));
  for (int d = 1; d <= 6; ++d) main.imageButtons.push_back("FUNC_D" + std::to_string(d));
  for (const auto& k : KeyButtonKeys()) main.imageButtons.push_back(k);
  WindowKeys composite{
      "Composite.ini",
      Keys({"CONTROL_MASK", "CONTROL_TITLE", "CONTROL_OSK", "CONTROL_CLEAR", "CONTROL_MEDIA", "CONTROL_MACRO",
            "CONTROL_KEY", "CONTROL_FUNCTION", "CONTROL_OK", "CONTROL_CANCEL", "FUNC_MACRO_DELETE", "FUNC_MACRO_ADD",
            "FUNC_MACRO_UP_TOP", "FUNC_MACRO_UP", "FUNC_MACRO_DOWN", "FUNC_MACRO_DOWN_BOTTOM", "FUNC_MACRO_DELETE2",
            "FUNC_MACRO_CLEAR", "FUNC_MACRO_RECORD", "FUNC_KEY_CAPTURE"}),
      Keys({"FUNC_MACRO_RECORD_DELAY", "FUNC_MACRO_LIST2", "FUNC_MACRO_CYCLES", "FUNC_MACRO_CYCLES_PROMPT",
            "TISHI_SINGLE_STATIC", "MARCO_NAME_SETTING", "KEY_SETTING", "MEDIA_SETTING_TISHI",
            "FUNCTION_KEY_SETTING_TISHI", "FUNC_MACRO_RECORD_DELAY2", "FUNC_KEY_INPUT", "FUNC_MEDIA_SELECT",
            "FUNC_MACRO_LIST", "FUNC_FUNCTION_SELECT", "FUNC_KEY_RADIO_KB", "FUNC_KEY_RADIO_KB_STATIC",
            "FUNC_KEY_RADIO_MOU", "FUNC_KEY_RADIO_MOU_STATIC", "FUNC_KEY_COMBO_MOU", "FUNC_KEY_FIND", "FUNC_MOUSE_FIND",
            "FUNC_MEDIA_FIND", "FUNC_FUNCTION_FIND", "FUNC_MACRO_FIND"})};
  WindowKeys profile{"Profile.ini",
                     Keys({"CONTROL_OK", "CONTROL_CANCEL", "FUNC_ADD", "FUNC_LOAD", "FUNC_DELETE", "CONTROL2_APPLY",
                           "FUNC_APP_RULES"}),
                     Keys({"PROGRAM_LIST"})};
  WindowKeys update{"UpdateDlg.ini",
                    Keys({"CONTROL_CUPButton", "CONTROL_UPButton", "CONTROL_OPENButton", "CONTROL_BACKUPButton"}),
                    Keys({"CONTROL_UPStatic", "CONTROL_UPCombox", "CONTROL_UPText"})};
  WindowKeys message{"Message.ini", Keys({"CONTROL_APPLY", "CONTROL_YES", "CONTROL_NO"}), Keys({"MESSAGE_TITLE", "MESSAGE_TEXT"})};
  WindowKeys appRules{"AppRules.ini", Keys({"FUNC_ADD", "FUNC_DELETE", "CONTROL_OK"}),
                      Keys({"RULE_TITLE", "RULE_LIST", "RULE_APP", "RULE_PROFILE", "RULE_DEFAULT_TEXT", "RULE_DEFAULT",
                            "RULE_ON", "RULE_NOTICE", "RULE_STATUS"})};
  WindowKeys about{"About.ini", Keys({"CONTROL_HOMEPAGE", "CONTROL_HELP", "CONTROL_OK"}),
                   Keys({"ABOUT_TITLE", "ABOUT_TEXT", "ABOUT_VERSION", "ABOUT_COPYRIGHT", "ABOUT_LICENCE"})};
  return {main, composite, profile, update, message, appRules, about};
}

// Pictures the windows open by name, besides each window's SCREEN pictures.
std::vector<std::string> NamedPictures() {
  // The suffix of each name matters, since the picture test compares it with the format found in
  // the file.
  std::vector<std::string> names = {
      "main_normal.jpg", "main_over.jpg", "main_down.jpg", "main_disable.jpg", "Arrow.jpg", "main_color0.jpg",
      "main_color1.jpg", "Profile_normal.jpg", "Profile_over.jpg", "Profile_down.jpg", "update_normal.jpg",
      "update_over.jpg", "Message_normal.jpg", "Message_over.jpg", "Message_down.jpg", "About_normal.jpg", "About_over.jpg", "About_down.jpg", "AppRules_normal.jpg", "AppRules_over.jpg",
      "AppRules_down.jpg", "AppRules_disable.jpg", "dengup.bmp", "dengdown.bmp", "kuosan.bmp", "kuosandown.bmp", "julong.bmp",
      "julongdown.bmp", "upup.bmp", "updown.bmp", "downup.bmp", "downdown.bmp", "leftup.bmp", "leftdown.bmp",
      "rightup.bmp", "rightdown.bmp", "user1up.bmp", "user1down.bmp", "user2up.bmp", "user2down.bmp", "sjsup.bmp",
      "sjsdown.bmp", "hong.bmp", "huang.bmp", "lv.bmp", "lan.bmp", "hongok.bmp", "huangok.bmp", "lvok.bmp",
      "lanok.bmp", "icon128.png", "icon141.png", "icon142.png", "slider_channel.png"};
  for (int n = 0; n <= 9; ++n) names.push_back(std::to_string(n) + ".bmp");
  // Counts from 1 to 10, unlike the digit pictures above, which run from 0 to 9.
  for (int n = 1; n <= 10; ++n) names.push_back("jdt" + std::to_string(n) + ".bmp");
  return names;
}

// Reads one value from a layout file of the built skin, with an empty string as the default.
// Callers have to check the result: the layout tests through ParseLayoutValue, the picture test by
// refusing an empty name.
std::string Value(const char* ini, std::string_view section, const std::string& key) {
  return ReadPrivateProfileString(section, key, "", kProfileBufferShort, kSkinsPrefix + ini);
}

TEST(SkinFiles, EveryLayoutKeyIsThereWithFourNumbers) {
  for (const auto& w : Vocabulary()) {
    SCOPED_TRACE(w.ini);
    for (const auto& key : w.imageButtons) {
      const auto r = ParseLayoutValue(Value(w.ini, kLayoutSection, key));
      // An assertion, because r is dereferenced below. The first bad image button therefore ends
      // the whole test, while a bad control further down is reported and the loop goes on.
      ASSERT_TRUE(r.has_value()) << key;
      // At (1, 1) the button would be disabled: every image button has a real place.
      EXPECT_FALSE(r->x() == 1 && r->y() == 1) << key;
      EXPECT_GT(r->width(), 1) << key;
    }
    // Controls have to parse but may lie anywhere, even at (1, 1).
    for (const auto& key : w.controls) EXPECT_TRUE(ParseLayoutValue(Value(w.ini, kLayoutSection, key))) << key;
    // The opposite of the image button rule: the key must still be there, and its position must be
    // exactly (1, 1), which marks the button as left out.
    for (const auto& key : w.leftOut) {
      const auto r = ParseLayoutValue(Value(w.ini, kLayoutSection, key));
      ASSERT_TRUE(r.has_value()) << key;
      EXPECT_TRUE(r->x() == 1 && r->y() == 1) << key;
    }
  }
  // Four directions with three arrows each give 12 keys, from UP_ARROW_LEFT1 to DOWN_ARROW_RIGHT3.
  // They are read from the arrow section, not from the layout section used above.
  for (const char* dir : {"UP_ARROW_LEFT", "DOWN_ARROW_LEFT", "UP_ARROW_RIGHT", "DOWN_ARROW_RIGHT"})
    for (int n = 1; n <= 3; ++n)
      EXPECT_TRUE(ParseLayoutValue(Value("Main.ini", kArrowSection, dir + std::to_string(n)))) << dir << n;
}

TEST(SkinFiles, EveryPictureDecodesInItsFormatAtBothSizes) {
  std::vector<std::string> pictures = NamedPictures();
  // Adds the background and the mask of each window, 14 names for the seven files. A name that
  // occurs twice is simply checked twice.
  for (const auto& w : Vocabulary()) {
    pictures.push_back(Value(w.ini, "SCREEN", "Main"));
    pictures.push_back(Value(w.ini, "SCREEN", "Mask"));
  }
  for (const auto& name : pictures) {
    SCOPED_TRACE(name);
    // An empty name would leave only the folder as the path, so a missing SCREEN entry is caught
    // here under its own check.
    ASSERT_FALSE(name.empty());
    const QString path = QString::fromStdString(kSkinsPrefix + name);
    QImageReader reader(path);
    // Makes the reader go by the bytes and not by the suffix. Otherwise a bitmap saved under a
    // .jpg name could not be told from a real JPEG by the format check below.
    reader.setDecideFormatFromContent(true);
    const QString format = QString::fromLatin1(reader.format());
    const QImage plain = reader.read();
    ASSERT_FALSE(plain.isNull()) << reader.errorString().toStdString();
    const QString ext = QFileInfo(path).suffix().toLower();
    // Qt calls the format "jpeg" while the files end in "jpg". For the other pictures the format
    // name and the suffix are the same word, such as "bmp" or "png".
    EXPECT_EQ(format, ext == "jpg" ? QString("jpeg") : ext);
    const QString twicePath = QFileInfo(path).path() + "/" + QFileInfo(path).completeBaseName() + "@2x." + ext;
    const QImage twice(twicePath);
    ASSERT_FALSE(twice.isNull()) << twicePath.toStdString();
    // size() counts device pixels whatever ratio the image carries, so a 60 x 40 picture needs a
    // 120 x 80 partner.
    EXPECT_EQ(twice.size(), plain.size() * 2);
  }
}

TEST(SkinFiles, MainWindowFitsASmallLaptopScreenAndHoldsItsControls) {
  const QImage main(QString::fromStdString(kSkinsPrefix + Value("Main.ini", "SCREEN", "Main")));
  ASSERT_FALSE(main.isNull());
  EXPECT_LE(main.width(), 1366);
  EXPECT_LE(main.height(), 768 - 48);  // leaves room for a panel
  // Kept in a variable on purpose: before C++23, looping directly over
  // Vocabulary()[0].imageButtons would run over a vector whose owner is already destroyed.
  const auto vocabulary = Vocabulary();
  for (const auto& key : vocabulary[0].imageButtons) {
    const auto r = ParseLayoutValue(Value("Main.ini", kLayoutSection, key));
    ASSERT_TRUE(r);
    // The whole rectangle has to lie inside the background, not just its corner: in a window 1000
    // wide, a button at x = 990 with a width of 20 fails.
    EXPECT_TRUE(QRect(QPoint(0, 0), main.size()).contains(*r)) << key;
  }
  // The corners are cut away by the mask, the middle is not.
  const QImage mask(QString::fromStdString(kSkinsPrefix + Value("Main.ini", "SCREEN", "Mask")));
  // Both pixels are compared exactly, and qRgb includes a full alpha, so the mask must be opaque
  // as well as pure white or black here.
  EXPECT_EQ(mask.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(mask.pixel(mask.width() / 2, mask.height() / 2), qRgb(0, 0, 0));
}

TEST(SkinFiles, GeneratorWritesTheSameBytesOnEveryRun) {
  // The generator writes into a fresh temporary folder, so the built skin is only read and stays
  // as the other tests expect it.
  test::TempDir dir;
  const auto out = dir / "Skins";
  const auto r = test::RunProgram({std::string(TARVOLIN_BIN_DIR) + "/tarvolin-skin-gen", "--fonts",
                                   TARVOLIN_SKIN_FONTS, "--out", out.string()});
  // Without a successful run there is nothing to compare, so the test ends here and shows what the
  // program wrote as its error output.
  ASSERT_EQ(r.exit, 0) << r.err;
  int files = 0;
  // The order of the entries is unspecified, which does no harm: each fresh file is matched by
  // name with its counterpart in the built skin.
  for (const auto& entry : std::filesystem::directory_iterator(out)) {
    QFile fresh(QString::fromStdString(entry.path().string()));
    QFile built(QString::fromStdString(kSkinsPrefix + entry.path().filename().string()));
    ASSERT_TRUE(fresh.open(QIODevice::ReadOnly) && built.open(QIODevice::ReadOnly)) << entry.path();
    // Compared inside EXPECT_TRUE so that a difference reports the file name and does not print
    // the bytes of both files.
    EXPECT_TRUE(fresh.readAll() == built.readAll()) << entry.path().filename();
    ++files;
  }
  // Guards against an empty or nearly empty output folder, for which the loop would pass without
  // comparing much.
  EXPECT_GT(files, 100);
}

}  // namespace
}  // namespace tarvolin
