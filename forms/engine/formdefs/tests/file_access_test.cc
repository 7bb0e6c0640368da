// The file entries: reads, writes, seeks, open modes and failures mapped
// from the system error, the attribute query, and the path checks.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "forms/engine/formdefs/formdefs.h"
#include "testing/temp_dir.h"

namespace {

// The third argument of a seek picks its base: 0 the start, 1 the current position, 2 the end.
// After four bytes are read, moving on by 2 gives 6, which leaves four bytes for a read that asks
// for 16.
TEST(FormFileAccessTest, ReadsSeeksAndCloses) {
  testing_support::TempDir dir;
  std::string path = dir.file("A.OVL");
  std::ofstream(path) << "0123456789";
  int32_t handle = -1, error = 0;
  ASSERT_EQ(fcsopenfile(path.c_str(), kFcsOpenReadShared, &handle, &error, nullptr), 0);
  char buffer[16] = {};
  EXPECT_EQ(fcsread(handle, buffer, 4, &error), 4);
  EXPECT_EQ(fcslseek(handle, 2, 1, &error), 6);
  EXPECT_EQ(fcsread(handle, buffer, 16, &error), 4) << "fewer at the end of the file";
  EXPECT_EQ(std::string(buffer, 4), "6789");
  EXPECT_EQ(fcslseek(handle, 0, 2, &error), 10);
  // A target before the start of the file fails and leaves the position at 10, as the later query
  // by a zero move confirms.
  EXPECT_EQ(fcslseek(handle, -20, 1, &error), -1);
  EXPECT_EQ(fcsgetfilesize(handle, &error), 10);
  EXPECT_EQ(fcslseek(handle, 0, 1, &error), 10) << "the size query leaves the position";
  EXPECT_EQ(fcsclose(handle, &error), 0);
  EXPECT_EQ(fcsgetfilesize(handle, &error), -1) << "a closed handle";
}

// An open reports twice: its return value names the cause in the entries' own negative codes, and
// `error` holds the system-style number, such as -209 with 2 for a missing file.
TEST(FormFileAccessTest, OpenFailuresByCause) {
  testing_support::TempDir dir;
  std::string path = dir.file("A.OVL");
  std::ofstream(path) << "x";
  int32_t handle = -1, error = 0;
  EXPECT_EQ(fcsopenfile(dir.file("NONE.OVL").c_str(), 32, &handle, &error, nullptr), -209);
  EXPECT_EQ(error, 2);
  // Here a regular file stands where a folder is needed, which is told apart from a file that is
  // missing.
  EXPECT_EQ(fcsopenfile((path + "/NONE.OVL").c_str(), 32, &handle, &error, nullptr), -212);
  EXPECT_EQ(error, 3);
  // A file open for reading and writing without sharing refuses a second open.
  int32_t first = -1;
  // This handle must stay open during the next call, since the refusal comes from the conflict
  // between the two.
  ASSERT_EQ(fcsopenfile(path.c_str(), kFcsOpenReadWrite, &first, &error, nullptr), 0);
  EXPECT_EQ(fcsopenfile(path.c_str(), kFcsOpenReadShared, &handle, &error, nullptr), -202);
  EXPECT_EQ(error, 32);
  EXPECT_EQ(fcsclose(first, &error), 0);
}

// Reads the file through the standard library, so that what was written is checked without the
// entries under test.
std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(FormFileAccessTest, ModesWritesAndAttributes) {
  testing_support::TempDir dir;
  const std::string path = dir.file("A.PMD");
  std::ofstream(path) << "old contents";
  int32_t handle = -1, error = 0;
  // 0x1010 replaces an existing file.
  ASSERT_EQ(fcsopenfile(path.c_str(), kFcsOpenCreate, &handle, &error, nullptr), 0);
  EXPECT_EQ(fcswrite(handle, "new", 3, &error), 3);
  // A request for no bytes succeeds even with a null buffer.
  EXPECT_EQ(fcsread(handle, nullptr, 0, &error), 0);
  EXPECT_EQ(fcsclose(handle, &error), 0);
  // The old text must be gone, not just overwritten at its start, which would leave "new
  // contents".
  EXPECT_EQ(contents(path), "new");
  EXPECT_EQ(fcsclose(handle, &error), -1) << "a handle closed once";
  EXPECT_EQ(error, 6);
  // Any other mode opens for shared reading: writes fail, reads end with 0.
  ASSERT_EQ(fcsopenfile(path.c_str(), 7, &handle, &error, nullptr), 0);
  int32_t second = -1;
  EXPECT_EQ(fcsopenfile(path.c_str(), 7, &second, &error, nullptr), 0) << "reads are shared";
  EXPECT_EQ(fcswrite(handle, "x", 1, &error), -1);
  char buffer[8] = {};
  EXPECT_EQ(fcsread(handle, buffer, sizeof buffer, &error), 3);
  EXPECT_EQ(fcsread(handle, buffer, sizeof buffer, &error), 0) << "the end of the file is no failure";
  EXPECT_EQ(fcsclose(handle, &error), 0);
  EXPECT_EQ(fcsclose(second, &error), 0);
  // A full device takes nothing: -1 with disk full.
  ASSERT_EQ(fcsopenfile("/dev/full", kFcsOpenReadWrite, &handle, &error, nullptr), 0);
  // Linux's /dev/full lets itself be opened but fails writes for lack of space.
  EXPECT_EQ(fcswrite(handle, "0123456789", 10, &error), -1);
  EXPECT_EQ(error, 112);
  EXPECT_EQ(fcsclose(handle, &error), 0);

  uint32_t attributes = 0;
  int32_t status = -1;
  // The query returns the error number itself instead of -1, and repeats it in `status`. A missing
  // path also sets all attribute bits, so the folder's 0x10 from the call before cannot be taken
  // for its answer.
  EXPECT_EQ(fcsgetfileattr3(path.c_str(), &attributes, &status), 0);
  EXPECT_EQ(attributes, 0x80u);
  EXPECT_EQ(fcsgetfileattr3(dir.path().c_str(), &attributes, &status), 0);
  EXPECT_EQ(attributes, 0x10u);
  EXPECT_EQ(fcsgetfileattr3(dir.file("NONE").c_str(), &attributes, &status), 2);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(attributes, 0xFFFFFFFFu);
}

// The name must start with a letter and have at most eight characters; a dot must be followed by
// one to three more. Some signs such as $ pass, but an underscore does not. The last argument of
// fckpathchk turns this rule on, so each part passes with 0.
TEST(FormPathCheckTest, FilePartsByTheEightThreeRule) {
  struct Case {
    const char* part;
    int32_t code;
  } cases[] = {
      {"ABCDEFGH.PMD", 0}, {"A1.X", 0}, {"FORM", 0}, {"a9b", 0}, {"F.$#!", 0},
      {"1FORM.PMD", -114}, {"ABCDEFGHI.PMD", -114}, {"FORM.", -114}, {"FORM.ABCD", -114}, {"FO_RM.PMD", -114},
      {"", -114}, {".PMD", -114},
  };
  char buffer[256] = {};
  for (const Case& c : cases) {
    const std::string name = std::string("/forms/") + c.part;
    EXPECT_EQ(fckpathchk(name.c_str(), buffer, 1), c.code) << c.part;
    EXPECT_EQ(fckpathchk(name.c_str(), buffer, 0), 0) << c.part << ": no check of the file part";
  }
}

TEST(FormPathCheckTest, FullPathsAndTheirParts) {
  char cwd[4096] = {};
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  const std::string here = cwd;
  char buffer[256] = {};
  // An empty name stands for the current folder, but it has no file part, so the same name fails
  // once that part is checked.
  EXPECT_EQ(fckpathchk("", buffer, 0), 0);
  EXPECT_EQ(std::string(buffer), here) << "the current folder";
  EXPECT_EQ(fckpathchk("", buffer, 1), -114);
  // Dot parts are resolved by name, and backslashes further down turn into slashes.
  EXPECT_EQ(fckpathchk("/a/./b/../FORM.PMD", buffer, 1), 0);
  EXPECT_EQ(std::string(buffer), "/a/FORM.PMD");
  EXPECT_EQ(fckpathchk("FORM.PMD", buffer, 1), 0);
  EXPECT_EQ(std::string(buffer), here + "/FORM.PMD");
  EXPECT_EQ(fckpathchk("\\forms\\FORM.PMD", buffer, 1), 0);
  EXPECT_EQ(std::string(buffer), "/forms/FORM.PMD");
  EXPECT_EQ(fckpathchk("/forms/", buffer, 1), -114) << "no file part";
  // The limit is 255 characters, which with the ending zero fills the 256-byte buffer: a slash and
  // 255 letters make 256 and fail, while a slash and 254 letters pass.
  EXPECT_EQ(fckpathchk(("/" + std::string(255, 'a')).c_str(), buffer, 0), -111);
  EXPECT_EQ(fckpathchk(("/" + std::string(250, 'a') + "/../F").c_str(), buffer, 0), -111)
      << "the name is longer than 255 even where its full path is not";
  EXPECT_EQ(fckpathchk(("/" + std::string(254, 'a')).c_str(), buffer, 0), 0);

  char folder[256] = {}, file[16] = {};
  // With the check on, the path is split after its last slash, and the folder keeps that slash.
  // With 0 the full path goes into the folder buffer undivided.
  EXPECT_EQ(fckgetdirfile("/forms/x/../FORM.PMD", folder, file, 1), 0);
  EXPECT_EQ(std::string(folder), "/forms/");
  EXPECT_EQ(std::string(file), "FORM.PMD");
  EXPECT_EQ(fckgetdirfile("/forms/FORM.PMD", folder, file, 0), 0);
  EXPECT_EQ(std::string(folder), "/forms/FORM.PMD");
  EXPECT_EQ(fckgetdirfile("/forms/LONGFORMNAME.PMD", folder, file, 1), -114);
  EXPECT_EQ(fckgetdirfile("/forms/", folder, file, 1), -114);
  // The leftover text shows that an empty name clears the file buffer instead of leaving it alone.
  std::strcpy(file, "x");
  EXPECT_EQ(fckgetdirfile("", folder, file, 1), 0);
  EXPECT_EQ(std::string(folder) + file, "");
  EXPECT_EQ(fckgetdirfile(std::string(256, 'a').c_str(), folder, file, 0), -111);
}

}  // namespace
