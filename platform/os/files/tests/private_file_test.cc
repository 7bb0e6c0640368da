/*
 * Checks private work files, which are created new for their owner alone, written and read at
 * given offsets, and made to fail on purpose through an environment setting. The first test
 * carries one handle from creation to closing, while the second needs no file at all. Error
 * numbers are read from last_error right after the call that failed.
 */
#include "platform/os/files/private_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/os/settings/settings.h"
#include "platform/os/errors/system_error.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace platform::os {
namespace {

TEST(PrivateFileTest, MadeNewForTheOwnerOnlyAndNeverThroughALink) {
  testing_support::TempDir folder;
  std::string path = folder.file("work");
  FileHandle handle = private_file_create(path);
  ASSERT_NE(handle, kInvalidFile);
  auto perms = std::filesystem::status(path).permissions();
  EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(private_file_create(path), kInvalidFile);
  EXPECT_EQ(last_error(), static_cast<uint32_t>(EEXIST));
  // The link's target does not exist, so a creation that followed the link would make "elsewhere".
  std::filesystem::create_symlink(folder.file("elsewhere"), folder.file("link"));
  EXPECT_EQ(private_file_create(folder.file("link")), kInvalidFile);
  EXPECT_FALSE(std::filesystem::exists(folder.file("elsewhere")));

  char out[5000], in[5000];
  for (size_t i = 0; i < sizeof out; ++i) out[i] = static_cast<char>(i);
  ASSERT_TRUE(private_file_write_at(handle, 100, out, sizeof out));
  size_t done = 0;
  ASSERT_TRUE(private_file_read_at(handle, 100, in, sizeof in, &done));
  EXPECT_EQ(done, sizeof in);
  EXPECT_EQ(0, std::memcmp(in, out, sizeof in));
  // The write covered 100 to 5099, so 5100 - 4000 = 1100 bytes remain, and a short count still is
  // a success.
  ASSERT_TRUE(private_file_read_at(handle, 4000, in, sizeof in, &done));
  EXPECT_EQ(done, 1100u);  // short at the end of the file
  EXPECT_TRUE(private_file_close(handle));
}

TEST(PrivateFileTest, FaultPointsFailWithTheirSystemError) {
  // A name alone fails with EIO, a name with a number fails with that number, and a name not
  // listed does not fail.
  testing_support::ScopedEnv fault("COBPLAT_FAULT", "file_open,private_file_write=28,private_file_read");
  EXPECT_EQ(fault_error("private_file_write"), 28);
  EXPECT_EQ(fault_error("private_file_read"), EIO);
  EXPECT_EQ(fault_error("private_file_create"), std::nullopt);
  EXPECT_TRUE(fault_injected("file_open"));
  EXPECT_FALSE(fault_injected("private_file_write"));
  char byte = 0;
  // The handle is invalid too, but the error is 28, so the fault is looked up before the handle is
  // used.
  EXPECT_FALSE(private_file_write_at(kInvalidFile, 0, &byte, 1));
  EXPECT_EQ(last_error(), 28u);
}

}  // namespace
}  // namespace platform::os
