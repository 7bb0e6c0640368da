// The user's home and state folders: HOME when it is an absolute path, else
// the folder the user's account names, which a CGI program, a daemon or a
// cron job without HOME still has (its error reports went nowhere before).
#include "platform/os/files/common_folders.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <string>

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

}  // namespace
}  // namespace platform::os
