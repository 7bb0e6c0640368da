// Saving: refused encodings and characters leave the file as it was, the
// new file is private to its owner, a save killed at any moment leaves the
// old or the new file complete, and a change by another program is seen.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/profile/profile_document.h"
#include "platform/profile/tests/profile_test_support.h"
#include "testing/scoped_env.h"

namespace {

using namespace platform::profile;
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
    // Here kOk stands for "not refused as a wide file"; the load itself may still fail on the byte
    // in code page 932.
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
  // The blanks around "=" and the bare LF would not survive a rewrite, so finding them afterwards
  // shows that the file was not written.
  std::string path = dir_.file("odbc.inf");
  put_bytes(path, "[S]\nk = v\n");
  auto document = open_ok(path);
  ASSERT_EQ(ProfileWriteString(document.get(), u"S", u"k", u"caf\u00E9"), 1);
  // 0x459 is 1113, the error for a character without a form in the code page. It arises while the
  // text is still being made in memory, before replace_file_contents is called.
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
  // Starts from a mode readable by others, so that the 0600 below must come from the save and not
  // from the file as it was.
  chmod(target.c_str(), 0644);
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  auto document = open_ok(link);
  ASSERT_EQ(ProfileWriteString(document.get(), u"S", u"@SQL_PASSWORD", u"$sb1$x"), 1);
  ASSERT_EQ(ProfileSave(document.get(), wide(link), kAnsiCodePage), kOk);
  struct stat status {};
  // lstat looks at the link itself, stat below at the file it leads to. A rename over the link's
  // own name would have left a plain file here and the target unchanged.
  ASSERT_EQ(lstat(link.c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  ASSERT_EQ(stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(bytes_of(target), "[S]\r\n@SQL_PASSWORD=$sb1$x\r\n");
}

// Names the grammar cannot carry are refused, with the file as it was; an
// empty section name after the first section gets its "[]" back.
TEST_F(ProfileSaveTest, SavedDocumentReadsBackAsItStandsOrIsRefused) {
  // "[ [A]" loads with the name "[A", because the blank stops the stripping of brackets. It would
  // be written as "[[A]" and read back as "A", so the save is refused. Key "[x" with value "y]"
  // would become the line "[x=y]", a header named "x=y".
  struct {
    const char* what;
    std::string before;
    std::u16string section, key, value;  // a write before the save, when the key is not empty
    std::string saved;                   // empty: the save is refused
  } cases[] = {
      {"a bracket kept at the start of a name", "[ [A]\nk=1\n", u"", u"", u"", ""},
      {"a name of a bracket alone", "[S]\nk=1\n[ [ ]\nj=2\n", u"", u"", u"", ""},
      {"a bracket kept at the end of a name", "[A] ]\nk=1\n", u"", u"", u"", ""},
      {"a key that would read as a header", "[S]\n", u"S", u"[x]y", u"z", ""},
      {"a value that closes a header begun by its key", "[S]\n", u"S", u"[x", u"y]", ""},
      {"a written section whose name ends with a bracket", "[S]\n", u"T]", u"k", u"v", ""},
      {"an empty name after the first section", "[S]\nk=1\n[]\nj=2\n", u"", u"", u"",
       "[S]\r\nk=1\r\n[]\r\nj=2\r\n"},
      {"brackets inside a name", "[a [b] c]\nk=1\n", u"", u"", u"", "[a [b] c]\r\nk=1\r\n"},
  };
  for (const auto& c : cases) {
    std::string path = dir_.file("odbc.inf");
    put_bytes(path, c.before);
    auto document = open_ok(path);
    if (!c.key.empty()) {
      // The write itself accepts these names; it is ProfileSave, by reading its own text back,
      // that refuses them.
      ASSERT_EQ(ProfileWriteString(document.get(), c.section, c.key, c.value), 1) << c.what;
    }
    Result result = ProfileSave(document.get(), wide(path), kAnsiCodePage);
    if (c.saved.empty()) {
      EXPECT_EQ(result, kInvalidArgument) << c.what;
      EXPECT_EQ(bytes_of(path), c.before) << c.what;
      // The refusal comes before a new file is made, so the folder holds just the profile.
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1) << c.what;
      continue;
    }
    ASSERT_EQ(result, kOk) << c.what;
    EXPECT_EQ(bytes_of(path), c.saved) << c.what;
    // Compares a fresh load with the document in memory, so the names and entries must agree as
    // well as the bytes.
    EXPECT_TRUE(SameProfileContent(*open_ok(path), *document)) << c.what;
  }
}

TEST_F(ProfileSaveTest, AFileWithOtherHardLinksIsSavedOnlyWhenAsked) {
  std::string path = dir_.file("odbc.inf");
  std::string other = dir_.file("other.inf");
  put_bytes(path, "[S]\nk=1\n");
  std::filesystem::create_hard_link(path, other);
  auto document = open_ok(path);
  ASSERT_EQ(ProfileWriteString(document.get(), u"S", u"k", u"2"), 1);
  EXPECT_EQ(ProfileSave(document.get(), wide(path), kAnsiCodePage), 0x80070476u);  // 1142: too many links
  EXPECT_EQ(bytes_of(path), "[S]\nk=1\n");
  // Set only now, so the first save runs without the setting and the second with it; the object
  // restores the environment at the end of the test.
  testing_support::ScopedEnv asked("COBPLAT_REPLACE_LINKED_FILES", "1");
  ASSERT_EQ(ProfileSave(document.get(), wide(path), kAnsiCodePage), kOk);
  EXPECT_EQ(bytes_of(path), "[S]\r\nk=2\r\n");
  // The save renames a new file over one name, so the other name keeps the old file with the old
  // bytes. That parting of the two names is what the setting agrees to.
  EXPECT_EQ(bytes_of(other), "[S]\nk=1\n");
}

TEST_F(ProfileSaveTest, SaveIntoAMissingFolderFails) {
  std::string path = dir_.file("a.inf");
  put_bytes(path, "");
  auto document = open_ok(path);
  EXPECT_EQ(ProfileSave(document.get(), wide(dir_.file("no/such/b.inf")), kAnsiCodePage), result_from_win32(2));
  // ProfileSave takes just kAnsiCodePage and kUtf8CodePage; another number is refused before the
  // path is converted.
  EXPECT_EQ(ProfileSave(document.get(), wide(path), 1252), kInvalidArgument);
}

TEST_F(ProfileSaveTest, ChangeByAnotherProgramIsSeen) {
  std::string path = dir_.file("odbc.inf");
  put_bytes(path, "[S]\nk=v\n");
  auto document = open_ok(path);
  EXPECT_FALSE(ProfileChangedOnDisk(document.get()));
  put_bytes(path, "[S]\nk=other\n");
  EXPECT_TRUE(ProfileChangedOnDisk(document.get()));
  // ProfileSave does not itself check for a foreign change: it replaces the other program's
  // content and takes the identity of the new file, so its own write is not reported as a change.
  ASSERT_EQ(ProfileSave(document.get(), wide(path), kAnsiCodePage), kOk);
  EXPECT_FALSE(ProfileChangedOnDisk(document.get()));
  std::filesystem::remove(path);
  // A file that is gone counts as changed too.
  EXPECT_TRUE(ProfileChangedOnDisk(document.get()));
}

TEST_F(ProfileSaveTest, KilledSaveLeavesOldOrNewFileComplete) {
  std::string path = dir_.file("odbc.inf");
  // The comma expression creates the empty file before open_ok reads it.
  auto document = open_ok((put_bytes(path, ""), path));
  std::string long_value(200000, 'x');
  for (int round = 0; round < 5; ++round) {
    // The child works on its own copy of the document, so the parent's stays empty and each
    // round's child starts from the same state.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i) {
        // Short and long texts alternate, so a mixed or cut file would match neither of the two
        // forms accepted below.
        ProfileWriteString(document.get(), u"S", u"k", i % 2 ? wide(long_value) : u"short");
        // _exit skips the exit handlers and buffered output inherited from the parent. The exit
        // also makes WIFSIGNALED false, so a failed save in the child fails the test.
        if (ProfileSave(document.get(), wide(path), kAnsiCodePage) != kOk) _exit(1);
      }
    }
    // The delays run from 20 to 80 milliseconds in steps of 15, so that the kill falls at
    // different points of the save loop.
    usleep(20000 + round * 15000);
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is gone, so nothing is still writing when the file is read.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::string bytes = bytes_of(path);
    if (bytes.empty()) continue;  // killed before the first rename
    EXPECT_TRUE(bytes == "[S]\r\nk=short\r\n" || bytes == "[S]\r\nk=" + long_value + "\r\n")
        << "round " << round << ": " << bytes.size() << " bytes";
  }
}

}  // namespace
