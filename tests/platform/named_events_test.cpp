#include "core/platform/named_events.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace tarvolin {
namespace {

// glibc keeps named semaphores as /dev/shm/sem.<name without the slash>.
std::filesystem::path SemFile(const std::string& name) { return "/dev/shm/sem." + name.substr(1); }

TEST(NamedEvents, Names) {
  EXPECT_EQ(NamedEvents::Name(1, "1000"), "/Tarvolin_Event_Main_01-1000");
  EXPECT_EQ(NamedEvents::Name(9, "0"), "/Tarvolin_Event_Main_09-0");
  EXPECT_EQ(NamedEvents::Name(210, "1000"), "/Tarvolin_Event_Main_210-1000");
  EXPECT_EQ(NamedEvents::UserScope(), std::to_string(::geteuid()));
}

TEST(NamedEvents, CreatedOwnerOnlyAndRemovedOnClose) {
  // A scope of this test process alone, so parallel tests never share names.
  const std::string scope = "test" + std::to_string(::getpid());
  {
    NamedEvents events;
    ASSERT_EQ(events.Create(scope), NamedEvents::kCount);
    for (int n : {1, 2, 99, 210}) {
      struct stat st {};
      ASSERT_EQ(::stat(SemFile(NamedEvents::Name(n, scope)).c_str(), &st), 0) << n;
      EXPECT_EQ(st.st_mode & 0777, 0600u);
      EXPECT_EQ(st.st_uid, ::geteuid());
    }
    EXPECT_FALSE(std::filesystem::exists(SemFile(NamedEvents::Name(211, scope))));
    events.Close();
    for (int n = 1; n <= NamedEvents::kCount; ++n) {
      EXPECT_FALSE(std::filesystem::exists(SemFile(NamedEvents::Name(n, scope)))) << n;
    }
    ASSERT_EQ(events.Create(scope), NamedEvents::kCount);
  }
  // The destructor closes and removes them too.
  EXPECT_FALSE(std::filesystem::exists(SemFile(NamedEvents::Name(1, scope))));
}

}  // namespace
}  // namespace tarvolin
