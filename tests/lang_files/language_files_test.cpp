// The shipped language files must hold every text the program looks up, in both
// languages; a missing key would show "#Error" to the user.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/keys/key_lists.h"
#include "core/keys/key_table.h"
#include "core/lang/language.h"
#include "core/lighting/effect_table.h"
#include "core/platform/app_paths.h"
#include "support/temp_dir.h"

namespace tarvolin {
namespace {

// These numbers are the language argument of LoadLangText, LoadLightText and LoadModeText. Failure
// messages print the same number, so "missing in language 1" points at the Chinese file.
constexpr int kEnglish = 0;
constexpr int kChinese = 1;

// Points the program folder at the data directory of the source tree before each test body runs,
// so the lookups read the files kept there and not those of some installation. A test that looks
// up texts must therefore use TEST_F with this fixture.
class LanguageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    AppPaths paths = GetAppPaths();
    // The joined path ends in "data" without a separator, so the slash is added by hand.
    paths.programFolder = (test::SourceDir() / "data").string() + "/";
    SetAppPaths(paths);
  }
};

// Texts every window and prompt asks for, by the names the windows use.
const std::vector<std::string> kTextVocabulary = {
    "UNKNOWN_KEY", "MAIN_CAPTION", "MAIN_HELP_PROMPT", "MAIN_CLOSE_PROMPT", "MAIN_MINIMIZE_PROMPT",
    "MAIN_MENU_PROMPT", "MAIN_NO_DEVICE_PROMPT", "MAIN_APPLY_PROMPT", "MAIN_PROMPT_DEFAULT",
    "MAIN_PROMPT_INPORT", "MAIN_SWITCH_COLOR_TEXT", "MAIN_SWITCH_FUNCTION_TEXT",
    "MAIN_DEFAULT_MATRIX_PROMPT", "PROFILE_1", "PROFILE_2", "PROFILE_3", "PROFILE_MACRO",
    "PROFILE_DEFAULT", "PROFILE_OK", "PROFILE_CANCLE", "PROFILE_APPLY", "MENU_1", "MENU_2", "MENU_3",
    "MENU_4", "MENU_5", "KEYBOARD_TRAY_DESC", "MENU_11", "MENU_22", "MENU_33", "LANG_ABOUT_TITLE",
    "GUANYU_JIESHAO", "GUANYU_BANQUAN", "LANG_ABOUT_OK", "MACRO_EDIT_TISHI", "SINGLE_KEY",
    "MULTI_MEDIA", "FUNCTION_KEY", "KEY_SETTING_TISHI", "MACRO_SETTING", "A_RECORD", "MACRO_OK",
    "MACRO_CANCLE", "IDS_MACRO_KB_KEY", "IDS_MACRO_MOU_KEY", "MACRO_CYCLES", "RECORD_DELAY",
    "SINGLE_STATIC", "MACRO_NAME_SETTING", "MEDIA_EDIT_TISHI", "FUNCTION_TISHI", "A_TOP", "A_UP",
    "A_DOWN", "A_BOTTOM", "A_DELETE", "A_CLEAR", "COMPOSITE_PROMPT_CLEAR", "COMPOSITE_PROMPT_OSK",
    "MACRO_KEYS_TISHI", "MACRO_ACTION_TISHI", "MACRO_DELAY_MS", "MACRO_ACTION_ERR_DELAY_MAX",
    "MACRO_ACTION_ERR_MODIFY", "MACRO_ERR_MAX", "MACRO_NEW_PREFIX", "MACRO_ACTION_STOP_RECORD",
    "MACRO_ACTION_RECORD", "MACRO_ACTION_CLEAR_CONFIRM", "MACRO_ACTION_RECORD_DELAY",
    "KEY_PROMPT_SET", "KEY_PROMPT_SINGLE", "KEY_PROMPT_MACRO", "KEY_PROMPT_MEDIA",
    "KEY_PROMPT_FUNCTION", "MACRO_DELETE_CONFIRM_OF_KEYS", "EXTRA_MACRO_TOO_LONG",
    "EXTRA_PROFILE_SPACE_TIGHT", "PROFILE_FORMAT_ERROR", "PROFILE_NEW", "PROFILE_LOAD_PROMPT",
    "DEFAULT_PROFILE_NAME", "PROFILE_TIP", "PROFILE_SELECT_PROMPT", "PROFILE_SEELCT_PROMPT2",
    "IDS_KEYBOARD_MOU_LEFT", "IDS_KEYBOARD_MOU_RIGHT", "IDS_KEYBOARD_MOU_MIDDLE",
    "IDS_KEYBOARD_ROLL_UP", "IDS_KEYBOARD_ROLL_DOWN",
    // Names screen readers say for picture buttons, the window menu, file filters.
    "MAIN_LINK_WEB", "MAIN_LINK_FACEBOOK", "MAIN_LINK_TWITTER", "MAIN_LAMP_CAPS", "MAIN_LAMP_NUM",
    "MAIN_LAMP_SCROLL", "MAIN_LAMP_GAME", "MAIN_FLIP_INDICATOR", "MAIN_FLIP_F", "MAIN_FLIP_D",
    "MAIN_VERSION_PLATE", "MAIN_REPORT_RATE1", "MAIN_REPORT_RATE2", "MAIN_REPORT_RATE3", "MAIN_REPORT_RATE4",
    "SYSTEM_MENU_ABOUT", "A_ADD_MACRO", "A_DELETE_MACRO",
    "MACRO_ACTION_LIST",
    "MENU_LANGUAGE_0", "MENU_LANGUAGE_1", "UPDATE_BOOT_PROMPT",
};

// These names are looked up with LoadLightText instead of LoadLangText. They stay out of
// AllTextKeys, because the wrong lookup would report them missing.
const std::vector<std::string> kLightVocabulary = {
    "Usb", "Deng", "Light", "FX", "Speed", "Color", "JColor", "DC", "Tool", "LEDOFF",
    // names of the panel's controls for screen readers
    "Effect", "UserModeList", "ToolPaint", "ToolErase", "TriggerSingle", "TriggerGrid", "ColourAOption",
    "ColourName", "DirLeft", "DirRight", "DirSpread", "DirGather", "DirUp", "DirDown"};

// Every TEXT key the code names: whole literals handed to the lookups, the
// message boxes and questions, and constants named k...Key.
std::set<std::string> ScanSourceForKeys() {
  // Needs a quoted key straight after the call's opening and a comma or closing bracket straight
  // after the key. LangText("MENU_1", 0) yields MENU_1, while LangText("USER_MODE" + n) yields
  // nothing because a plus sign follows the literal. Keys built at run time must therefore be
  // added in AllTextKeys.
  static const std::regex kLookup(
      R"re((?:LangText|MessageBox|AskYesNo|Say|Tell\(events,)\s*\(?\s*"([A-Z][A-Z0-9_]+)"\s*[,)])re");
  // Catches keys that reach a lookup through a constant: kTitleKey = "MENU_1" yields MENU_1. The
  // equals sign must follow the name directly, apart from blanks. The word boundary keeps a k in
  // the middle of a longer name from starting a match.
  static const std::regex kConstant(R"re(\bk\w*Key\s*=\s*"([A-Z][A-Z0-9_]+)")re");
  std::set<std::string> keys;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(test::SourceDir() / "src")) {
    const auto ext = entry.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    const std::string text = test::ReadFile(entry.path());
    // The iterator refers to the regex and to the text without copying them, so both have to
    // outlive the inner loop. The regexes are static and the text lives until the next file.
    for (const auto* re : {&kLookup, &kConstant}) {
      for (std::sregex_iterator it(text.begin(), text.end(), *re), end; it != end; ++it) {
        // Group 1 is the key without its quotes. The set absorbs a key named in several places.
        keys.insert((*it)[1].str());
      }
    }
  }
  return keys;
}

// The static runs the directory walk and the regex search once per process. Later callers get the
// same set by reference.
const std::set<std::string>& KeysNamedInSource() {
  static const std::set<std::string> keys = ScanSourceForKeys();
  return keys;
}

// Joins the fixed list, the key table, the function keys, the numbered user modes and the keys
// found by the scan. Overlaps between these sources are harmless, because a set holds each key
// once.
std::set<std::string> AllTextKeys() {
  std::set<std::string> keys(kTextVocabulary.begin(), kTextVocabulary.end());
  for (const auto& row : KeyTable()) {
    // A row without a language key has no text of its own. Inserting the empty string would make
    // the completeness test look for a text under an empty name.
    if (!row.languageKey.empty()) keys.insert(std::string(row.languageKey));
  }
  for (const auto& key : FunctionKeyList()) keys.insert(std::string(key));
  // Gives USER_MODE1 to USER_MODE10. The numbers count from 1, so the loop includes 10.
  for (int slot = 1; slot <= 10; ++slot) keys.insert("USER_MODE" + std::to_string(slot));
  keys.insert(KeysNamedInSource().begin(), KeysNamedInSource().end());
  return keys;
}

TEST_F(LanguageFiles, SourceScanFindsTheLookups) {
  // Guards the scan itself: if it found nothing, the completeness test below
  // would quietly check only the fixed lists.
  const auto& named = KeysNamedInSource();
  // These three keys must stay in the source as whole literals in a form one of the two patterns
  // matches. If one of them is renamed or dropped there, choose another that is still looked up.
  EXPECT_TRUE(named.count("PROFILE_FORMAT_ERROR"));
  EXPECT_TRUE(named.count("UNKNOWN_KEY"));
  EXPECT_TRUE(named.count("EXTRA_MACRO_TOO_LONG"));
}

// A missing key comes back as kMissingText, while a key with nothing after it could pass that
// check, so emptiness is tested separately. EXPECT lets the loop go on, and one run lists the gaps
// of both languages.
TEST_F(LanguageFiles, EveryTextKeyHasARealTextInBothLanguages) {
  for (const auto& key : AllTextKeys()) {
    for (int language : {kEnglish, kChinese}) {
      const std::string text = LoadLangText(key, language);
      EXPECT_NE(text, kMissingText) << key << " missing in language " << language;
      EXPECT_FALSE(text.empty()) << key << " empty in language " << language;
    }
  }
}

TEST_F(LanguageFiles, LightingCaptionsAndEveryEffectNameExist) {
  for (int language : {kEnglish, kChinese}) {
    for (const auto& key : kLightVocabulary) {
      EXPECT_NE(LoadLightText(key, language), kMissingText) << key << " in language " << language;
    }
    for (const auto& effect : EffectTable()) {
      // Effect names are filed under the id in decimal, so effect 254 is looked up as "254".
      const std::string key = std::to_string(effect.id);
      EXPECT_NE(LoadModeText(key, language), kMissingText) << "MODE " << key << " in language " << language;
    }
  }
}

TEST_F(LanguageFiles, TheTwoLanguagesDiffer) {
  // A copy of the English file saved under the Chinese name would pass the
  // completeness checks; the Chinese texts must be Chinese.
  EXPECT_EQ(LoadLangText("MENU_1", kChinese), "还原");
  EXPECT_EQ(LoadLangText("MENU_2", kChinese), "备份");
  // A key absent from both files would fail here too, since both sides would then be kMissingText.
  EXPECT_NE(LoadLangText("MAIN_NO_DEVICE_PROMPT", kEnglish), LoadLangText("MAIN_NO_DEVICE_PROMPT", kChinese));
  // Effect names come through a lookup of their own, so they get their own comparison.
  EXPECT_NE(LoadModeText("254", kEnglish), LoadModeText("254", kChinese));
}

// A translation that loses its conversion leaves the caller's value nowhere to go. The conversion
// must appear exactly as listed: "%X" would not do for "%03X".
TEST_F(LanguageFiles, FormatTextsCarryTheConversionTheirCallersFillIn) {
  const std::vector<std::pair<std::string, std::string>> formats = {
      {"UNKNOWN_KEY", "%03X"}, {"PROFILE_FORMAT_ERROR", "%s"},
      {"MACRO_ERR_MAX", "%d"}, {"MACRO_ACTION_ERR_DELAY_MAX", "%d"},
      {"AUTOSTART_FAILED", "%s"}, {"LINK_NO_BROWSER", "%s"}, {"ABOUT_VERSION", "%s"}};
  for (const auto& [key, conversion] : formats) {
    for (int language : {kEnglish, kChinese}) {
      EXPECT_NE(LoadLangText(key, language).find(conversion), std::string::npos) << key << " " << language;
    }
  }
}

TEST_F(LanguageFiles, TheDialogsKeepTheOriginalChineseWords) {
  // The profile manager's columns and buttons and the update dialog's captions and
  // messages were fixed Chinese words; the Chinese file keeps them as they were,
  // blanks included.
  const std::vector<std::pair<std::string, std::string>> originals = {
      {"PROFILE_DLG_ACTIVE", "激活"}, {"PROFILE_DLG_NAME", "名称"}, {"PROFILE_DLG_PATH", "路径"},
      {"PROFILE_DLG_LOAD", "载入"}, {"PROFILE_DLG_ADD", "添加"}, {"PROFILE_DLG_DELETE", "删除"},
      {"PROFILE_DLG_OK", "确定"}, {"PROFILE_DLG_CANCEL", "取消"}, {"PROFILE_DLG_APPLY", "应用"},
      {"UPDATE_DLG_UPDATE", "更新"}, {"UPDATE_DLG_CANCEL", "取消更新"}, {"UPDATE_DLG_OPEN", "Open"},
      {"UPDATE_DLG_BACKUP", "备份"}, {"UPDATE_NO_FILE", "请选择正确的更新文件! "},
      {"UPDATE_NO_BOOT", "无法进入Boot模式! "}, {"UPDATE_CANNOT_RUN", "无法执行更新文件! "},
      {"UPDATE_BACKUP_OK", "备份成功!"}, {"UPDATE_BACKUP_FAILED", "备份失败,请重新备份!"}};
  for (const auto& [key, text] : originals) {
    // The whole string is compared, so the blank after the exclamation mark in UPDATE_NO_FILE has
    // to survive both the file and the lookup.
    EXPECT_EQ(LoadLangText(key, kChinese), text) << key;
    // English need only exist here. Asking for a difference would be too strict, as
    // UPDATE_DLG_OPEN is "Open" in the Chinese file as well.
    EXPECT_NE(LoadLangText(key, kEnglish), kMissingText) << key;
  }
}

}  // namespace
}  // namespace tarvolin
