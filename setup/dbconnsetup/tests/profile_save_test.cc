// Saving: refused encodings and characters leave the file as it was, the
// new file is private to its owner, a save killed at any moment leaves the
// old or the new file complete, and a change by another program is seen.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "setup/dbconnsetup/profile/profile_document.h"
#include "setup/dbconnsetup/tests/profile_test_support.h"
#include "testing/scoped_env.h"

namespace {

using namespace dbconnsetup;
using namespace profile_testing;

class ProfileSaveTest : public testing::Test {
 protected:
  testing_support::TempDir dir_;
  testing_support::ScopedEnv code_page_{"COBPLAT_ANSI_CODEPAGE", "932"};
};

TEST_F(ProfileSaveTest, OpenAnswersForRefusedAndMissingFiles) {
  struct {
    std::string bytes;
    Result expected;
  } cases[] = {
      {"\xFF\xFE[S]", kWideFileRefused},
      {"\xFE\xFF", kWideFileRefused},
      {std::string("\xFF\xFE\0\0", 4), kWideFileRefused},
      {std::string("\0\0\xFE\xFF", 4), kWideFileRefused},
      {"\xFF", kOk},  // one byte is no mark (a single-byte katakana in 932 is 0xA1..0xDF; 0xFF fails below)
  };
  for (const auto& c : cases) {
    put_bytes(dir_.file("w.inf"), c.bytes);
    std::unique_ptr<ProfileDocument> document;
    uint32_t code_page = 0;
    Result result = ProfileOpen(wide(dir_.file("w.inf")), document, code_page);
    if (c.expected == kOk) {
      EXPECT_NE(result, kWideFileRefused);
    } else {
      EXPECT_EQ(result, c.expected);
      EXPECT_EQ(document, nullptr);
    }
  }
  std::unique_ptr<ProfileDocument> document;
  uint32_t code_page = 0;
  EXPECT_EQ(ProfileOpen(wide(dir_.file("missing.inf")), document, code_page), result_from_win32(2));
  EXPECT_EQ(document, nullptr);
}

TEST_F(ProfileSaveTest, CharacterOutsideTheAnsiCodePageFailsAndKeepsTheFile) {
  std::string path = dir_.file("odbc.inf");
  put_bytes(path, "[S]\nk = v\n");
  auto document = open_ok(path);
  ASSERT_EQ(ProfileWriteString(document.get(), u"S", u"k", u"caf\u00E9"), 1);
  EXPECT_EQ(ProfileSave(document.get(), wide(path), kAnsiCodePage), 0x80070459u);
  EXPECT_EQ(bytes_of(path), "[S]\nk = v\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1) << "no temporary file left";
  // The same document goes to UTF-8 whole.
  EXPECT_EQ(ProfileSave(document.get(), wide(path), kUtf8CodePage), kOk);
  EXPECT_EQ(bytes_of(path), "\xEF\xBB\xBF[S]\r\nk=caf\xC3\xA9\r\n");
}

TEST_F(ProfileSaveTest, SavedFileIsPrivateAndALinkStays) {
  std::string target = dir_.file("real.inf");
  std::string link = dir_.file("link.inf");
  put_bytes(target, "[S]\n");
  chmod(target.c_str(), 0644);
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  auto document = open_ok(link);
  ASSERT_EQ(ProfileWriteString(document.get(), u"S", u"@SQL_PASSWORD", u"$sb1$x"), 1);
  ASSERT_EQ(ProfileSave(document.get(), wide(link), kAnsiCodePage), kOk);
  struct stat status {};
  ASSERT_EQ(lstat(link.c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  ASSERT_EQ(stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(bytes_of(target), "[S]\r\n@SQL_PASSWORD=$sb1$x\r\n");
}

TEST_F(ProfileSaveTest, SaveIntoAMissingFolderFails) {
  std::string path = dir_.file("a.inf");
  put_bytes(path, "");
  auto document = open_ok(path);
  EXPECT_EQ(ProfileSave(document.get(), wide(dir_.file("no/such/b.inf")), kAnsiCodePage), result_from_win32(2));
  EXPECT_EQ(ProfileSave(document.get(), wide(path), 1252), kInvalidArgument);
}

TEST_F(ProfileSaveTest, ChangeByAnotherProgramIsSeen) {
  std::string path = dir_.file("odbc.inf");
  put_bytes(path, "[S]\nk=v\n");
  auto document = open_ok(path);
  EXPECT_FALSE(ProfileChangedOnDisk(document.get()));
  put_bytes(path, "[S]\nk=other\n");
  EXPECT_TRUE(ProfileChangedOnDisk(document.get()));
  ASSERT_EQ(ProfileSave(document.get(), wide(path), kAnsiCodePage), kOk);
  EXPECT_FALSE(ProfileChangedOnDisk(document.get()));
  std::filesystem::remove(path);
  EXPECT_TRUE(ProfileChangedOnDisk(document.get()));
}

TEST_F(ProfileSaveTest, KilledSaveLeavesOldOrNewFileComplete) {
  std::string path = dir_.file("odbc.inf");
  auto document = open_ok((put_bytes(path, ""), path));
  std::string long_value(200000, 'x');
  for (int round = 0; round < 5; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i) {
        ProfileWriteString(document.get(), u"S", u"k", i % 2 ? wide(long_value) : u"short");
        if (ProfileSave(document.get(), wide(path), kAnsiCodePage) != kOk) _exit(1);
      }
    }
    usleep(20000 + round * 15000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::string bytes = bytes_of(path);
    if (bytes.empty()) continue;  // killed before the first rename
    EXPECT_TRUE(bytes == "[S]\r\nk=short\r\n" || bytes == "[S]\r\nk=" + long_value + "\r\n")
        << "round " << round << ": " << bytes.size() << " bytes";
  }
}

}  // namespace
