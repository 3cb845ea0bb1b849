// Apply's busy pictures (control 1177) move during the upload, which runs on the
// keyboard session's worker while the window's thread stays free.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "core/keys/key_lists.h"
#include "support/qt_wait.h"
#include "ui/main_window/apply_progress_view.h"
#include "window_fixture.h"

namespace tarvolin::ui::test {
namespace {

class ApplyProgressTest : public WindowTest {};

TEST_F(ApplyProgressTest, ThePicturesMoveDuringTheUpload) {
  Connect();
  EditKeys([](Document& d) { *KeyAssignmentAt(d, 0, KeyRowOf(0x3A)) = {kAssignSingleKey, 0, 0x1D, 0, 0}; });
  auto* progress = FindControl<ApplyProgressView>(window.get(), kIdProgress);
  ASSERT_NE(progress, nullptr);
  // A keyboard slower than the pictures' 50 ms for the first few reports; the
  // window's thread, free during the upload, watches the pictures meanwhile.
  std::atomic<int> reports{0};
  keyboard->SetFrameObserver([&](Bytes) {
    if (++reports <= 6) std::this_thread::sleep_for(std::chrono::milliseconds(kProgressFrameMs + 10));
  });
  Click(kIdApply);
  std::set<int> seen;
  bool hiddenDuringUpload = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
  while (window->Busy() && std::chrono::steady_clock::now() < deadline) {
    seen.insert(progress->Frame());
    hiddenDuringUpload = hiddenDuringUpload || !progress->isVisible();
    QTest::qWait(5);
  }
  keyboard->SetFrameObserver({});
  ASSERT_FALSE(window->Busy());
  ASSERT_FALSE(window->PendingChanges());
  ASSERT_GT(reports.load(), 6);
  EXPECT_FALSE(hiddenDuringUpload);
  EXPECT_GE(seen.size(), 5u);
  EXPECT_FALSE(progress->isVisible());
}

// The busy pictures are loaded as the window's others: the @2x set for a screen of
// ratio 2, in the plain pictures' size; a missing one stays blank and the others run.
TEST_F(ApplyProgressTest, ThePicturesFollowTheScreensRatioAndAMissingOneStaysBlank) {
  const std::filesystem::path skins = tarvolin::test::BinDir() / "Skins";
  for (int i = 1; i <= kProgressFrameCount; ++i) {
    if (i == 3) continue;
    for (const char* suffix : {".bmp", "@2x.bmp"}) {
      const std::string name = "jdt" + std::to_string(i) + suffix;
      std::filesystem::copy_file(skins / name, dir.path() / name);
    }
  }
  ApplyProgressView view(QString::fromStdString(dir.path().string() + "/"), nullptr);
  view.Start();
  ASSERT_FALSE(view.pixmap().isNull());
  EXPECT_EQ(view.pixmap().devicePixelRatio(), 1.0);
  const QSize plain = view.pixmap().size();
  view.UsePixelRatio(2.0);
  ASSERT_EVENTUALLY(view.Frame() == 1, kWaitMs);
  EXPECT_EQ(view.pixmap().devicePixelRatio(), 2.0);
  EXPECT_EQ(view.pixmap().size(), plain * 2);
  ASSERT_EVENTUALLY(view.Frame() == 2, kWaitMs);
  EXPECT_TRUE(view.pixmap().isNull());  // jdt3: blank
  ASSERT_EVENTUALLY(view.Frame() == 3, kWaitMs);
  EXPECT_FALSE(view.pixmap().isNull());
  view.Stop();
}

}  // namespace
}  // namespace tarvolin::ui::test
