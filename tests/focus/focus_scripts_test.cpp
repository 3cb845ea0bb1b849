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

const std::filesystem::path kNode = "/usr/bin/node";

TEST(FocusScripts, ParseAsJavaScript) {
  if (!std::filesystem::exists(kNode)) GTEST_SKIP() << "nodejs is not installed (scripts/deps.sh)";
  for (const auto& script : kScripts) {
    const auto r = test::RunProgram({kNode.string(), "--check", (test::SourceDir() / script).string()});
    EXPECT_EQ(r.exit, 0) << script << ": " << r.err;
  }
}

// Each script against stand-ins for its desktop's objects (focus_scripts_harness.js):
// the calls it makes as the focus moves, KWin 5's and KWin 6's names alike; the
// extension calls only while tarvolin owns its name, and tells it the window in
// front as soon as it does (tarvolin starts after the Shell, or again).
TEST(FocusScripts, TellTheReceiverEachFocusChange) {
  if (!std::filesystem::exists(kNode)) GTEST_SKIP() << "nodejs is not installed (scripts/deps.sh)";
  const auto run = [](const char* kind, const std::filesystem::path& script) {
    return test::RunProgram({kNode.string(), (test::SourceDir() / "tests/focus/focus_scripts_harness.js").string(),
                             kind, (test::SourceDir() / script).string()});
  };
  const std::string call = std::string("call ") + kFocusBusName + " " + kFocusObjectPath + " " + kFocusInterface +
                           ".WindowActivated ";
  const std::string kwin = call + "[\"konsole\",\"konsole\"]\n-- firefox\n" + call +
                           "[\"firefox\",\"Navigator\"]\n-- none\n" + call + "[\"\",\"\"]\n";
  for (const char* kind : {"kwin5", "kwin6"}) {
    const auto r = run(kind, kScripts[0]);
    EXPECT_EQ(r.exit, 0) << kind << ": " << r.err;
    EXPECT_EQ(r.out, kwin) << kind;
  }
  const auto r = run("gnome", kScripts[1]);
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "-- enable, firefox in front, tarvolin not running\n"
                   "watch " + std::string(kFocusBusName) + "\n"
                   "-- tarvolin starts\n" +
                       call + "(ss)[\"firefox\",\"Navigator\"]\n"
                   "-- A, then none\n" +
                       call + "(ss)[\"A\",\"\"]\n" + call + "(ss)[\"\",\"\"]\n"
                   "-- tarvolin ends, B\n"
                   "-- tarvolin starts again\n" +
                       call + "(ss)[\"B\",\"\"]\n"
                   "-- disable\n"
                   "disconnect 7\n"
                   "unwatch 3\n");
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
