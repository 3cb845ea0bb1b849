// The KWin script and the GNOME Shell extension run only inside their desktops;
// here they are checked for syntax and for calling the receiver by its names.
#include <gtest/gtest.h>

#include <filesystem>

#include "focus/dbus_focus_watcher.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace tarvolin::focus {
namespace {

const std::filesystem::path kScripts[] = {
    "data/focus/kwin/tarvolin-focus/contents/code/main.js",
    "data/focus/gnome-shell/tarvolin-focus@tarvolin/extension.js",
};

TEST(FocusScripts, ParseAsJavaScript) {
  const std::filesystem::path node = "/usr/bin/node";
  if (!std::filesystem::exists(node)) GTEST_SKIP() << "nodejs is not installed (scripts/deps.sh)";
  for (const auto& script : kScripts) {
    const auto r = test::RunProgram({node.string(), "--check", (test::SourceDir() / script).string()});
    EXPECT_EQ(r.exit, 0) << script << ": " << r.err;
  }
}

TEST(FocusScripts, CallTheReceiversNames) {
  for (const auto& script : kScripts) {
    const std::string text = test::ReadFile(test::SourceDir() / script);
    for (const char* name : {kFocusBusName, kFocusObjectPath, kFocusInterface, "WindowActivated"}) {
      EXPECT_NE(text.find(std::string("\"") + name + "\""), std::string::npos) << script << " does not name " << name;
    }
    // Only application ids leave the desktop: no title (KWin's caption, Mutter's get_title).
    EXPECT_EQ(text.find("caption"), std::string::npos) << script;
    EXPECT_EQ(text.find("get_title"), std::string::npos) << script;
  }
  const std::string kwinMeta = test::ReadFile(test::SourceDir() / "data/focus/kwin/tarvolin-focus/metadata.json");
  EXPECT_NE(kwinMeta.find("\"Id\": \"tarvolin-focus\""), std::string::npos);
  const std::string gnomeMeta =
      test::ReadFile(test::SourceDir() / "data/focus/gnome-shell/tarvolin-focus@tarvolin/metadata.json");
  EXPECT_NE(gnomeMeta.find("\"uuid\": \"tarvolin-focus@tarvolin\""), std::string::npos);
}

}  // namespace
}  // namespace tarvolin::focus
