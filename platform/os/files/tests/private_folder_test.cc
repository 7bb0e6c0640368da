#include "platform/os/files/private_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "testing/temp_dir.h"

namespace platform::os {
namespace {

TEST(PrivateFolderTest, OnlyAFolderOfThisUsersOwnThatNoOneElseMayChangeIsUsed) {
  testing_support::TempDir base;
  const std::string folder = base.file("objects");
  errno = 0;
  EXPECT_FALSE(private_folder(folder, false));
  EXPECT_EQ(errno, ENOENT);
  ASSERT_TRUE(private_folder(folder, true));
  using std::filesystem::perms;
  EXPECT_EQ(std::filesystem::status(folder).permissions() & perms::all, perms::owner_all);
  EXPECT_TRUE(private_folder(folder, true));
  EXPECT_TRUE(private_folder(folder, false));
  // Open to others to read is no danger; to others' changes it is.
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  EXPECT_TRUE(private_folder(folder, true));
  for (mode_t mode : {0775, 0757, 01777}) {
    ASSERT_EQ(chmod(folder.c_str(), mode), 0);
    errno = 0;
    EXPECT_FALSE(private_folder(folder, true)) << std::oct << mode;
    EXPECT_EQ(errno, EACCES);
  }
  ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
  // A link under the name, even to a folder of this user's own.
  std::filesystem::create_directory_symlink(folder, base.file("link"));
  EXPECT_FALSE(private_folder(base.file("link"), true));
  // A file under the name.
  std::filesystem::path plain = base.file("plain");
  std::FILE* file = std::fopen(plain.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  EXPECT_FALSE(private_folder(plain, true));
  // Another user's folder, made first (only root can make one for the test).
  if (geteuid() == 0) {
    ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    errno = 0;
    EXPECT_FALSE(private_folder(folder, true));
    EXPECT_EQ(errno, EACCES);
  }
}

}  // namespace
}  // namespace platform::os
