#pragma once
// A test whose settings store lives in a fresh folder of its own.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/platform/app_paths.h"
#include "support/temp_dir.h"

namespace tarvolin::test {

class SettingsFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppPaths paths;
    paths.configFolder = config_.path().string() + "/";
    SetAppPaths(paths);
  }
  std::filesystem::path StoreFile() { return config_ / "tarvolin" / "Tarvolin_Morlent.ini"; }
  TempDir config_;
};

}  // namespace tarvolin::test
