// Apply's busy pictures (control 1177) move while the upload holds the window's
// thread, not only once it has ended.
#include <chrono>
#include <set>
#include <thread>

#include "core/document/profile_store.h"
#include "core/keys/key_lists.h"
#include "support/qt_wait.h"
#include "ui/main_window/apply_progress_view.h"
#include "window_fixture.h"

namespace tarvolin::ui::test {
namespace {

class ApplyProgressTest : public WindowTest {};

TEST_F(ApplyProgressTest, ThePicturesMoveDuringTheUpload) {
  Connect();
  {
    std::scoped_lock lock(DocumentMutex());
    *KeyAssignmentAt(WorkingDocument(), 0, KeyRowOf(0x3A)) = {kAssignSingleKey, 0, 0x1D, 0, 0};
  }
  window->EnableApply();
  auto* progress = FindControl<ApplyProgressView>(window.get(), kIdProgress);
  ASSERT_NE(progress, nullptr);
  // Each report the keyboard receives during the upload: the picture then, and a
  // keyboard slower than the pictures' 50 ms for the first few reports.
  std::vector<int> seen;
  bool hiddenDuringUpload = false;
  keyboard->SetFrameObserver([&](Bytes) {
    seen.push_back(progress->Frame());
    hiddenDuringUpload = hiddenDuringUpload || !progress->isVisible();
    if (seen.size() <= 6) std::this_thread::sleep_for(std::chrono::milliseconds(kProgressFrameMs + 10));
  });
  Click(kIdApply);
  keyboard->SetFrameObserver({});
  ASSERT_FALSE(window->PendingChanges());
  ASSERT_GT(seen.size(), 6u);
  EXPECT_FALSE(hiddenDuringUpload);
  EXPECT_GE(std::set<int>(seen.begin(), seen.end()).size(), 5u);
  ASSERT_EVENTUALLY(!progress->isVisible(), kWaitMs);
}

}  // namespace
}  // namespace tarvolin::ui::test
