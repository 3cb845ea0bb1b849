#include <gtest/gtest.h>

#include <string>

#include <zlib.h>

#include "support/temp_dir.h"
#include "vkbd/state_file.h"

namespace tarvolin::vkbd {
namespace {

FirmwareMemory Sample() {
  auto m = MakeFactoryMemory({.macroUnits = 4, .effects = {1, 254}, .activeProfile = 2}, nullptr);
  EXPECT_TRUE(m);
  for (std::size_t i = 0; i < m->macroArea.size(); ++i) m->macroArea[i] = static_cast<std::uint8_t>(i);
  m->pages[1][100] = 0x42;
  m->banks[2][255] = 0x24;
  m->params[255] = 0x11;
  return *m;
}

TEST(StateFile, RoundTripThroughFile) {
  test::TempDir dir;
  const std::string path = dir / "kb.state";
  const FirmwareMemory m = Sample();
  std::string error;
  ASSERT_TRUE(SaveStateFile(path, m, &error)) << error;
  EXPECT_EQ(test::ReadFile(path).size(), 3136u + 512u + 4u);
  auto back = LoadStateFile(path, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, m);
}

TEST(StateFile, DamagedImagesRefused) {
  const std::vector<std::uint8_t> good = EncodeState(Sample());
  ASSERT_TRUE(DecodeState(good, nullptr));

  auto flipped = good;
  flipped[2000] ^= 0x01;
  auto truncated = good;
  truncated.pop_back();
  auto longer = good;
  longer.push_back(0);
  auto magic = good;
  magic[0] = 'X';
  auto version = good;
  version[8] = 2;

  struct Case {
    const char* name;
    std::vector<std::uint8_t> image;
  };
  const Case cases[] = {{"flipped byte", flipped}, {"truncated", truncated}, {"longer", longer},
                        {"magic", magic},          {"version", version},     {"empty", {}}};
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(DecodeState(c.image, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

// A keyboard in its boot loader is written as version 2 (a state word before the
// checksum), so that the next program on the file finds it silent too; once out
// of it, the file is version 1 again, as programs without version 2 expect.
TEST(StateFile, BootLoaderKeptAsVersionTwo) {
  FirmwareMemory m = Sample();
  m.bootLoader = true;
  const std::vector<std::uint8_t> v2 = EncodeState(m);
  EXPECT_EQ(v2.size(), 3136u + 512u + 4u + 4u);
  EXPECT_EQ(v2[8], 2);
  EXPECT_EQ(v2[3136 + 512], 0x01);
  auto back = DecodeState(v2, nullptr);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->bootLoader);
  EXPECT_EQ(*back, m);

  m.bootLoader = false;
  const std::vector<std::uint8_t> v1 = EncodeState(m);
  EXPECT_EQ(v1.size(), 3136u + 512u + 4u);
  EXPECT_EQ(v1[8], 1);
  back = DecodeState(v1, nullptr);
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->bootLoader);

  // A state word with bits this program does not know is refused, not ignored.
  auto unknown = v2;
  unknown[3136 + 512] = 0x03;
  const std::size_t crcAt = unknown.size() - 4;
  const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0L, unknown.data(), static_cast<uInt>(crcAt)));
  for (int i = 0; i < 4; ++i) unknown[crcAt + i] = static_cast<std::uint8_t>(crc >> (8 * i));
  std::string error;
  EXPECT_FALSE(DecodeState(unknown, &error));
  EXPECT_NE(error.find("state flags"), std::string::npos) << error;
}

TEST(StateFile, IntactButInconsistentRefused) {
  // Correct checksum, but a macro area that does not match information byte 11.
  FirmwareMemory m = Sample();
  m.macroArea.resize(128);
  std::string error;
  EXPECT_FALSE(DecodeState(EncodeState(m), &error));
  EXPECT_NE(error.find("byte 11"), std::string::npos) << error;
  m = Sample();
  m.info[10] = 3;
  EXPECT_FALSE(DecodeState(EncodeState(m), &error));
}

TEST(StateFile, FailedLoadLeavesFileAndFailedSaveKeepsOld) {
  test::TempDir dir;
  const std::string path = dir / "kb.state";
  std::string error;
  EXPECT_FALSE(LoadStateFile(path, &error));
  EXPECT_NE(error.find(path), std::string::npos);

  test::WriteFile(path, "garbage");
  EXPECT_FALSE(LoadStateFile(path, &error));
  EXPECT_EQ(test::ReadFile(path), "garbage");

  // A save into a folder that does not exist fails and creates nothing.
  EXPECT_FALSE(SaveStateFile((dir / "missing" / "kb.state").string(), Sample(), &error));
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

}  // namespace
}  // namespace tarvolin::vkbd
