// The user's home and state folders: HOME when it is an absolute path, else
// the folder the user's account names, which a CGI program, a daemon or a
// cron job without HOME still has (its error reports went nowhere before).
#include "platform/os/files/common_folders.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "testing/other_users_folder.h"
#include "testing/scoped_env.h"

namespace platform::os {
namespace {

using testing_support::ScopedEnv;

TEST(CommonFoldersTest, TheHomeFolderComesFromHomeElseTheUsersAccount) {
  const passwd* account = getpwuid(geteuid());
  ASSERT_NE(account, nullptr);
  const std::string own = account->pw_dir;
  ScopedEnv no_state("XDG_STATE_HOME", nullptr);
  const struct {
    const char* home;
    std::string expected;
  } cases[] = {{"/srv/home", "/srv/home"}, {nullptr, own}, {"", own}, {"relative/home", own}};
  for (const auto& c : cases) {
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(home_folder(), c.expected) << (c.home ? c.home : "(unset)");
    EXPECT_EQ(user_state_folder(), c.expected + "/.local/state") << (c.home ? c.home : "(unset)");
  }
  ScopedEnv state("XDG_STATE_HOME", "/srv/state");
  EXPECT_EQ(user_state_folder(), "/srv/state");
}

// A user without a home (no HOME, no account entry) gets a folder of its
// own in /tmp, never one that another user made first. Root plays both.
TEST(CommonFoldersTest, AUserWithoutAHomeGetsAFolderOfItsOwn) {
  if (geteuid() != 0) GTEST_SKIP() << "two users are needed: run as root";
  uid_t homeless = 54321;
  while (getpwuid(homeless) != nullptr) ++homeless;
  testing_support::OtherUsersFolder folder("/tmp/cobrt-home-", homeless);
  ASSERT_TRUE(folder.made());
  // 0: the user's own folder was named; 1: none; 2: another folder.
  auto own_folder = [&] {
    return folder.exit_code_as_user([&] {
      unsetenv("HOME");
      std::optional<std::string> own = home_or_own_folder();
      return !own ? 1 : *own == folder.path() ? 0 : 2;
    });
  };
  EXPECT_EQ(own_folder(), 1) << "root's folder, open to all";
  std::filesystem::remove_all(folder.path());
  EXPECT_EQ(own_folder(), 0) << "made for the user";
  struct stat made{};
  ASSERT_EQ(lstat(folder.path().c_str(), &made), 0);
  EXPECT_EQ(made.st_uid, homeless);
  EXPECT_EQ(made.st_mode & 0777, 0700u);
  EXPECT_EQ(own_folder(), 0) << "the user's own, found again";
}

}  // namespace
}  // namespace platform::os
