#pragma once
// A connected virtual keyboard with a trace file, the program's paths pointed at
// the built skin and language files, and scripted answers for the file dialogs.
#include <QApplication>
#include <QTest>

#include <deque>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/platform/app_paths.h"
#include "profiles/profile_test_support.h"
#include "support/temp_dir.h"
#include "ui/common/control_ids.h"
#include "ui/dialogs/file_chooser.h"
#include "widgets/png_button.h"

namespace tarvolin::test {

// Answers the open and save dialogs from a queue (an empty answer cancels) and
// writes down what each was asked.
class ScriptedFiles : public ui::FileChooser {
 public:
  std::optional<QString> OpenFile(QWidget*, const ui::FileQuestion& q) override { return Next(q); }
  std::optional<QString> SaveFile(QWidget*, const ui::FileQuestion& q) override { return Next(q); }

  std::deque<std::optional<QString>> answers;
  std::vector<ui::FileQuestion> asked;

 private:
  std::optional<QString> Next(const ui::FileQuestion& q) {
    asked.push_back(q);
    if (answers.empty()) return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
};

class DialogTest : public ProfileTest {
 protected:
  void SetUp() override {
    paths = BuildAppPaths((BinDir() / "tarvolin").string());
    SetAppPaths(paths);
    ProfileTest::SetUp();
    // The settings section "PROFILES" starts empty for every test.
    std::filesystem::remove(std::filesystem::path(paths.configFolder) / "tarvolin" / "Tarvolin_Morlent.ini");
  }

  // Connects the keyboard and traces its command channel from here on.
  void ConnectTraced(const vkbd::FactoryOptions& options = {}) {
    Connect(options);
    ASSERT_TRUE(link->SetTraceFile(Trace()));
  }
  std::string Trace() const { return (dir / "trace.txt").string(); }
  // The reports written to the keyboard since tracing began.
  std::vector<std::string> SentReports() const {
    std::vector<std::string> out;
    if (!std::filesystem::exists(Trace())) return out;
    std::istringstream lines(ReadFile(Trace()));
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("OUT ", 0) == 0) out.push_back(line.substr(4));
    return out;
  }

  template <typename W = CPngButton>
  static W* Control(QWidget& window, int id) {
    W* w = ui::FindControl<W>(&window, id);
    EXPECT_NE(w, nullptr) << "control " << id;
    return w;
  }
  static void Click(QWidget& window, int id) {
    auto* button = Control(window, id);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled()) << "control " << id << " is disabled";
    QTest::mouseClick(button, Qt::LeftButton);
  }

  AppPaths paths;
  TempDir dir;
  ScriptedFiles files;
};

}  // namespace tarvolin::test
