// aclsetup run as a program: its words, its start-up checks and its log.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/os/settings/registry.h"
#include "setup/aclhelper/tests/access_list_support.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"
#include "testing/tree_paths.h"

namespace {

using acl_testing::has;
using testing_support::ScopedEnv;

class AclSetupTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!acl_testing::lists_kept(dir_.path().string())) GTEST_SKIP() << "no access lists on " << dir_.path();
  }
  // The arguments as a shell line: quoting is the shell's.
  int run(const std::string& arguments) {
    std::string command = testing_support::built("bin/aclsetup") + " " + arguments;
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string log() {
    std::ifstream in(log_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  testing_support::TempDir dir_;
  std::string log_ = dir_.file("setup.log");
  ScopedEnv writers_{"COBPLAT_ACL_WRITE_GROUP", "4242"};
  ScopedEnv registry_{"COBPLAT_REGISTRY_MACHINE", dir_.file("registry").c_str()};
};

TEST_F(AclSetupTest, AQuotedFolderWithBlanksIsOneWordAndCrpfileGivesCrypEverywhere) {
  std::string top = dir_.file("my app");
  std::filesystem::create_directories(top + "/sub");
  std::ofstream(top + "/sub/f.txt") << "x";
  EXPECT_EQ(run(log_ + " crpfile '" + top + "' 0 0"), 0);
  for (const char* path : {"", "/sub", "/sub/f.txt"}) {
    EXPECT_TRUE(has(top + path, "group:4242:rwx")) << path;
    EXPECT_TRUE(has(top + path, "other::r-x")) << path;
  }
  EXPECT_EQ(log(), "Write access for everyone was withheld; the group that COBPLAT_ACL_WRITE_GROUP names has it "
                   "instead.\r\n");
}

TEST_F(AclSetupTest, StartUpChecksEndTheRunWithALogLineAndTwoRunsAppend) {
  std::string missing = dir_.file("no/such/folder");
  EXPECT_EQ(run(log_ + " FILE " + missing + " 0 0"), 0);
  EXPECT_EQ(run(log_ + " FILE /proc/sys 0 0"), 0);
  EXPECT_EQ(run(log_ + " FILE " + dir_.path().string() + " 2 dat"), 0);
  EXPECT_EQ(run(log_ + " KEY SOFTWARE\\\\NONE"), 0);
  EXPECT_EQ(log(), "The system cannot find the folder specified. Folder = " + missing +
                       "\r\n"
                       "Drive does not support to security. Folder = /proc/sys\r\n"
                       "The command line has fewer words than its counts announce.\r\n"
                       "The system cannot find the file specified.. Folder = SOFTWARE\\NONE\r\n");
}

// A link where the log will be (another user may have put it there) is
// refused: nothing is written through it. A new log is its owner's alone.
TEST_F(AclSetupTest, TheLogIsNeverWrittenThroughALinkAndIsMadeForItsOwnerOnly) {
  std::string secret = dir_.file("secret");
  std::ofstream(secret) << "keep";
  ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
  ASSERT_EQ(symlink(secret.c_str(), log_.c_str()), 0);
  std::string missing = dir_.file("no/such/folder");
  EXPECT_EQ(run(log_ + " FILE " + missing + " 0 0"), 0);
  std::ifstream in(secret);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");

  std::string fresh = dir_.file("fresh.log");
  EXPECT_EQ(run(fresh + " FILE " + missing + " 0 0"), 0);
  struct stat status {};
  ASSERT_EQ(stat(fresh.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(AclSetupTest, AMissingTargetWithAnExistingParentFailsEachCommand) {
  std::string missing = dir_.file("later");
  EXPECT_EQ(run(log_ + " FILE " + missing + " 0 0"), 0);
  EXPECT_EQ(log(), "The file or the folder is not exists. File or Folder = " + missing + ".\r\n");
}

TEST_F(AclSetupTest, AnUnknownKindSetsTheKeyTreeWithCryp) {
  platform::os::RegistryKey key;
  platform::os::create_key(platform::os::registry_root(platform::os::RegistryRoot::kLocalMachine),
                           "SOFTWARE\\KARNELL\\COBOL", platform::os::KeyAccess::kReadWrite, key, nullptr);
  EXPECT_EQ(run(log_ + " OTHER 'SOFTWARE\\KARNELL\\COBOL'"), 0);
  EXPECT_TRUE(has(dir_.file("registry") + "/registry.txt", "group:4242:rwx"));
  EXPECT_EQ(run(log_ + " key 'SOFTWARE\\KARNELL\\COBOL'"), 0);
  EXPECT_FALSE(has(dir_.file("registry") + "/registry.txt", "group:4242:rwx")) << "KEY gives READ";
}

}  // namespace
