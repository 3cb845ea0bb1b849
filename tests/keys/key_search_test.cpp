// Find-as-you-type in the key editor's lists, over the shipped language files:
// an entry is found by its name in either language (whichever is shown), by its
// further search words and, for a key, by its reference name.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/common/name_filter.h"
#include "core/keys/key_lists.h"
#include "core/keys/key_map.h"
#include "core/keys/key_names.h"
#include "core/keys/key_search.h"
#include "core/keys/key_table.h"
#include "core/platform/app_paths.h"
#include "support/temp_dir.h"

namespace tarvolin {
namespace {

class KeySearch : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = GetAppPaths();
    AppPaths paths = saved_;
    paths.programFolder = (test::SourceDir() / "data").string() + "/";
    SetAppPaths(paths);
  }
  void TearDown() override { SetAppPaths(saved_); }
  AppPaths saved_;
};

enum class List { kKeys, kMedia, kFunctions };

std::vector<std::vector<std::string>> Names(List list) {
  std::vector<std::vector<std::string>> names;
  switch (list) {
    case List::kKeys:
      for (KeyCode code : SearchableKeys()) names.push_back(KeySearchNames(code));
      break;
    case List::kMedia:
      for (const MediaKey& m : MediaKeyList()) names.push_back(KeySearchNames(m.code));
      break;
    case List::kFunctions:
      for (std::size_t i = 0; i < kFunctionKeyCount; ++i) names.push_back(FunctionKeySearchNames(i));
      break;
  }
  return names;
}

// Key codes (keys, media) or indices (functions) of the entries found.
std::vector<unsigned> Found(List list, std::string_view typed) {
  std::vector<unsigned> found;
  const std::vector<KeyCode> keys = SearchableKeys();
  for (std::size_t at : MatchingEntries(Names(list), typed)) {
    switch (list) {
      case List::kKeys: found.push_back(keys[at]); break;
      case List::kMedia: found.push_back(MediaKeyList()[at].code); break;
      case List::kFunctions: found.push_back(static_cast<unsigned>(at)); break;
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

struct SearchCase {
  const char* name;
  List list;
  const char* typed;
  std::vector<unsigned> found;
};

// Mute 0x120, V- 0x12E, V+ 0x130 (their words name the volume in both languages).
const SearchCase kCases[] = {
    {"EnglishWordFindsTheVolumeKeys", List::kMedia, "vol", {0x120, 0x12E, 0x130}},
    {"LetterCaseDoesNotCount", List::kMedia, "VoL", {0x120, 0x12E, 0x130}},
    {"ChineseFindsTheSameKeys", List::kMedia, "\xE9\x9F\xB3\xE9\x87\x8F", {0x120, 0x12E, 0x130}},  // 音量
    {"SpacesAroundDoNotCount", List::kMedia, "  louder ", {0x130}},
    {"ReferenceNameFindsAKeyWithoutText", List::kKeys, "f13", {0x064}},
    {"EveryFKeyHoldsF1", List::kKeys, "F1", {0x03B, 0x044, 0x057, 0x058, 0x064}},
    {"ChineseKeyName", List::kKeys, "\xE7\xA9\xBA\xE6\xA0\xBC", {0x039}},  // 空格, Space
    {"EitherLanguageOfAName", List::kKeys, "ctrl", {0x01D, 0x11D}},
    {"TheWheelIsTheMouseListsOnly", List::kKeys, "roll", {0x046}},  // Scroll Lock; not Roll Up, Roll Down
    {"ChineseFunction", List::kFunctions, "\xE7\x81\xAF\xE6\x95\x88", {3, 6, 7}},  // 灯效
    {"EnglishFunction", List::kFunctions, "brightness", {4, 5}},
    {"NothingMatches", List::kMedia, "xyzzy", {}},
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class KeySearchTable : public KeySearch, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(KeySearchTable, FindsTheEntries) {
  const SearchCase& c = GetParam();
  EXPECT_EQ(Found(c.list, c.typed), c.found);
}

INSTANTIATE_TEST_SUITE_P(Lists, KeySearchTable, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(KeySearch, NothingTypedShowsEveryEntry) {
  for (List list : {List::kKeys, List::kMedia, List::kFunctions}) {
    const std::size_t all = Names(list).size();
    ASSERT_GT(all, 0u);
    for (const char* typed : {"", "   "}) EXPECT_EQ(MatchingEntries(Names(list), typed).size(), all) << typed;
  }
}

// F13 is offered by the search only to be refused: the keyboard's key map has
// no entry that sends it.
TEST_F(KeySearch, F13IsFoundButIsNoTarget) {
  EXPECT_FALSE(IsRemapTarget(0x064));
  const auto names = KeySearchNames(0x064);
  EXPECT_NE(std::find(names.begin(), names.end(), "F13"), names.end());
  // Shown by that name in both languages, not as an unknown key; keys with a text by their text.
  EXPECT_EQ(FoundKeyName(0x064, 0), "F13");
  EXPECT_EQ(FoundKeyName(0x064, 1), "F13");
  EXPECT_EQ(FoundKeyName(0x039, 1), KeyName(0x039, 1));
}

TEST_F(KeySearch, KeysOfferedElsewhereAreLeftOutAndEachKeyComesOnce) {
  const std::vector<KeyCode> keys = SearchableKeys();
  const std::set<KeyCode> unique(keys.begin(), keys.end());
  EXPECT_EQ(unique.size(), keys.size());
  for (KeyCode code : keys) {
    EXPECT_FALSE(IsInMediaKeySet(code)) << code;
    EXPECT_NE(ClassOfDeviceCode(KeyInfoOf(code).deviceCode), DeviceCodeClass::kMouse) << code;
  }
  // Right Shift has two rows and one entry; the list begins with the offered keys.
  EXPECT_EQ(std::count_if(keys.begin(), keys.end(), [](KeyCode c) { return c == 0x036 || c == 0x136; }), 1);
  EXPECT_EQ(keys.front(), KeyCodeOfListPosition(0));
}

struct HoldCase {
  std::vector<std::string> names;
  const char* typed;
  bool holds;
};

TEST(NameFilter, NamesHold) {
  const HoldCase cases[] = {
      {{"Volume up", "音量 +"}, "UME U", true},
      {{"Volume up", "音量 +"}, "量 +", true},
      {{"Volume up"}, "volume upp", false},
      {{}, "", true},
      {{}, "a", false},
      {{"Ä"}, "ä", false},  // only A..Z have a case here
  };
  for (const HoldCase& c : cases) EXPECT_EQ(NamesHold(c.names, c.typed), c.holds) << c.typed;
}

}  // namespace
}  // namespace tarvolin
