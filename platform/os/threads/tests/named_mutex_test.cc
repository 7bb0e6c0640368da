// The default folder of named objects lies in /tmp under a name anyone can
// know: one another user made first gives no mutex (it could fake one
// held, or see the names); the user's own folder, made when missing, does.
// Root plays both users.
#include "platform/os/threads/named_mutex.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "testing/other_users_folder.h"

namespace platform::os {
namespace {

TEST(NamedMutexTest, AnotherUsersDefaultFolderGivesNoMutex) {
  if (geteuid() != 0) GTEST_SKIP() << "two users are needed: run as root";
  testing_support::OtherUsersFolder folder("/tmp/cobrt-named-");
  ASSERT_TRUE(folder.made());
  // 0: a mutex was made and is seen held; 1: none.
  auto mutex_made = [&] {
    return folder.exit_code_as_user([] {
      unsetenv("COBPLAT_NAMED_OBJECTS");
      auto mutex = NamedMutex::create("instance");
      return mutex && named_mutex_exists("instance") ? 0 : 1;
    });
  };
  EXPECT_EQ(mutex_made(), 1) << "root's folder";
  ASSERT_EQ(chown(folder.path().c_str(), folder.user(), folder.user()), 0);
  ASSERT_EQ(chmod(folder.path().c_str(), 0700), 0);
  EXPECT_EQ(mutex_made(), 0) << "the user's own folder";
  // Missing, it is made for the user.
  std::filesystem::remove_all(folder.path());
  EXPECT_EQ(mutex_made(), 0) << "no folder";
}

}  // namespace
}  // namespace platform::os
