/*
 * Checks entry_ownership, rename_file and the lookups of folders and programs against real files
 * in temporary folders, with the environment replaced through ScopedEnv.
 */
#include "platform/os/files/file_ownership.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/os/files/common_folders.h"
#include "platform/os/processes/child_process.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace platform::os {
namespace {

TEST(FileOwnershipTest, LinksAreSeenAsLinksUnlessFollowed) {
  testing_support::TempDir dir;
  std::string file = dir.file("file");
  { std::ofstream(file) << "x"; }
  // Set by chmod because the creation mask may strip the group's write bit from a new file, and
  // the check of group_or_others_may_write below needs it.
  chmod(file.c_str(), 0664);
  ASSERT_EQ(symlink(file.c_str(), dir.file("link").c_str()), 0);
  auto link = entry_ownership(dir.file("link"), false);
  ASSERT_TRUE(link);
  EXPECT_FALSE(link->regular_file);
  auto followed = entry_ownership(dir.file("link"), true);
  ASSERT_TRUE(followed);
  EXPECT_TRUE(followed->regular_file);
  EXPECT_TRUE(followed->owned_by_caller);
  EXPECT_TRUE(followed->group_or_others_may_write);
  EXPECT_FALSE(entry_ownership(dir.file("none"), false));
}

TEST(FileOwnershipTest, RenameReplacesALinkInsteadOfWritingThroughIt) {
  testing_support::TempDir dir;
  { std::ofstream(dir.file("victim")) << "kept"; }
  { std::ofstream(dir.file("fresh")) << "new"; }
  ASSERT_EQ(symlink(dir.file("victim").c_str(), dir.file("target").c_str()), 0);
  ASSERT_TRUE(rename_file(dir.file("fresh"), dir.file("target")));
  EXPECT_EQ(testing_support::read_file(dir.file("victim")), "kept");
  EXPECT_EQ(testing_support::read_file(dir.file("target")), "new");
  // The first rename took "fresh" away, so this one has no source.
  EXPECT_FALSE(rename_file(dir.file("fresh"), dir.file("other")));
}

TEST(FileOwnershipTest, CommonDataFolderAndProgramsOnThePath) {
  {
    testing_support::ScopedEnv unset("COBPLAT_COMMON_DATA", nullptr);
    EXPECT_EQ(common_data_folder(), "/var/lib");
  }
  // Set but empty means no folder at all, unlike unset, which gives the default.
  testing_support::ScopedEnv none("COBPLAT_COMMON_DATA", "");
  EXPECT_FALSE(common_data_folder());
  // The first folder does not exist, so the search has to go on past it to find the shell.
  testing_support::ScopedEnv path("PATH", "/nonexistent:/bin:/usr/bin");
  auto shell = program_on_path("sh");
  ASSERT_TRUE(shell);
  EXPECT_EQ(access(shell->c_str(), X_OK), 0);
  EXPECT_FALSE(program_on_path("no-such-program-here"));
  testing_support::TempDir dir;
  { std::ofstream(dir.file("plain")) << "echo"; }
  chmod(dir.file("plain").c_str(), 0644);
  EXPECT_FALSE(program_on_path(dir.file("plain")));  // not even for root
  // A folder's execute bits mean search, so permission alone does not make a path a program.
  EXPECT_FALSE(program_on_path(dir.path().string()));
}

}  // namespace
}  // namespace platform::os
