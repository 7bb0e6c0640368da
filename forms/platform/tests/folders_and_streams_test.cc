// Folders, directory searches and standard I/O streams through the
// exported entries.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "forms/platform/files/file_services.h"
#include "forms/platform/tests/platform_test_support.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(Folders, MakeCheckAndDelete) {
  testing_support::TempDir root;
  const std::string folder = root.file("made");
  uint32_t error = 99;
  EXPECT_EQ(ExZqFilCreateDirectory(folder.c_str(), &error), 0);
  EXPECT_EQ(error, 99u);
  EXPECT_EQ(ExZqFilCheckDir(folder.c_str(), &error), 0);
  EXPECT_EQ(ExZqFilCreateDirectory(folder.c_str(), &error), -1);
  EXPECT_EQ(error, 80u);
  EXPECT_EQ(ExZqFilCreateDirectory(root.file("a/b").c_str(), &error), -1);  // one level only
  EXPECT_EQ(error, 2u);
  std::ofstream(root.file("file")) << "x";
  EXPECT_EQ(ExZqFilCheckDir(root.file("file").c_str(), &error), -1);
  EXPECT_EQ(ExZqFilCheckDir(root.file("absent").c_str(), &error), -1);
  EXPECT_EQ(error, 2u);

  EXPECT_EQ(ExZqFilDeleteFile(root.file("file").c_str(), &error), 0);
  EXPECT_EQ(error, 0u);
  EXPECT_EQ(ExZqFilDeleteFile(root.file("file").c_str(), &error), -1);
  EXPECT_EQ(error, 2u);
}

// The tree goes, with the link in it; the folder the link points to and
// its files stay untouched.
TEST(Folders, DeleteFollowsNoSymbolicLink) {
  testing_support::TempDir root, outside;
  std::ofstream(outside.file("keep.txt")) << "keep";
  fs::create_directory(outside.file("inner"));
  std::ofstream(outside.file("inner/deep.txt")) << "deep";
  const fs::path tree = root.path() / "tree";
  fs::create_directories(tree / "sub" / "subsub");
  std::ofstream(tree / "sub" / "subsub" / "f") << "f";
  std::ofstream(tree / "top") << "t";
  fs::create_directory_symlink(outside.path(), tree / "sub" / "link");
  fs::create_symlink(outside.file("keep.txt"), tree / "file_link");
  uint32_t error = 99;
  EXPECT_EQ(ExZqFilDeleteDirectory(tree.c_str(), &error), 0);
  EXPECT_EQ(error, 99u);
  EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
  EXPECT_TRUE(fs::exists(outside.file("keep.txt")));
  EXPECT_TRUE(fs::exists(outside.file("inner/deep.txt")));

  EXPECT_EQ(ExZqFilDeleteDirectory(tree.c_str(), &error), -1);
  EXPECT_EQ(error, 2u);
  // A link given as the folder itself is refused, not followed.
  const std::string link = root.file("link");
  fs::create_directory_symlink(outside.path(), link);
  EXPECT_EQ(ExZqFilDeleteDirectory(link.c_str(), &error), -1);
  EXPECT_NE(error, 0u);
  EXPECT_TRUE(fs::exists(outside.file("keep.txt")));
}

TEST(Folders, DirectorySearch) {
  testing_support::TempDir root;
  for (const char* name : {"a.txt", "b.txt", "c.dat"}) std::ofstream(root.file(name)) << name;
  char name[kZqPathBuffer];
  uint32_t error = 99;
  void* search = ExZqFilFindFirstFile((root.path().string() + "/*.txt").c_str(), name, &error);
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(error, 0u);
  std::set<std::string> found{name};
  while (ExZqFilFindNextFile(search, name, &error) != 0) found.insert(name);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(error, 18u);
  EXPECT_EQ(found, (std::set<std::string>{"a.txt", "b.txt"}));
  EXPECT_NE(ExZqFilFindClose(search, &error), 0);
  EXPECT_EQ(error, 0u);

  EXPECT_EQ(ExZqFilFindFirstFile((root.path().string() + "/*.none").c_str(), name, &error), nullptr);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(error, 2u);
  EXPECT_EQ(ExZqFilFindFirstFile(root.file("absent/*").c_str(), name, &error), nullptr);
  EXPECT_EQ(error, 3u);
}

TEST(Streams, ReadWriteAndStatus) {
  testing_support::TempDir root;
  const std::string path = root.file("stream.txt");
  int32_t error = 99;
  FILE* stream = ExZqFilFOpen(path.c_str(), "wb", &error);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(error, 0);
  error = 99;
  EXPECT_EQ(ExZqFilSetvbuf(stream, nullptr, _IOFBF, 4096, &error), 0);
  EXPECT_EQ(error, 99);
  uint32_t count = 0;
  EXPECT_EQ(ExZqFilFWrite("hello", 5, &count, stream, &error), 0);
  EXPECT_EQ(count, 5u);
  EXPECT_EQ(ExZqFilFClose(stream, &error), 0);

  stream = ExZqFilFOpen(path.c_str(), "rb", &error);
  char buffer[16];
  EXPECT_EQ(ExZqFilFRead(buffer, sizeof buffer, &count, stream, &error), 0);  // short at the end: no failure
  EXPECT_EQ(std::string(buffer, count), "hello");
  EXPECT_EQ(ExZqFilFWrite("x", 1, &count, stream, &error), -1);  // opened for reading
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(error, EBADF);
  EXPECT_EQ(ExZqFilFClose(stream, &error), 0);

  EXPECT_EQ(ExZqFilFOpen(root.file("absent").c_str(), "rb", &error), nullptr);
  EXPECT_EQ(error, ENOENT);

  struct stat status {};
  error = 99;
  EXPECT_EQ(ExZqFilStat(path.c_str(), &status, &error), 0);
  EXPECT_EQ(status.st_size, 5);
  EXPECT_EQ(error, 99);
  EXPECT_EQ(ExZqFilStat(root.file("absent").c_str(), &status, &error), -1);
  EXPECT_EQ(error, ENOENT);
  uint32_t size = 9, high = 9;
  EXPECT_EQ(ExZqFilGetFSize(path.c_str(), &size, &high, &error), 0);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(high, 0u);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(ExZqFilGetFSize(root.file("absent").c_str(), &size, &high, &error), -1);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(error, ENOENT);
  // A size of 4 GiB or more does not fit the 32-bit word: refused, not cut.
  const std::string huge = root.file("huge");
  std::ofstream(huge).close();
  fs::resize_file(huge, (uint64_t{1} << 32) + 5);
  EXPECT_EQ(ExZqFilGetFSize(huge.c_str(), &size, &high, &error), -1);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(high, 0u);
  EXPECT_EQ(error, EOVERFLOW);
  fs::resize_file(huge, 0xFFFFFFFFu);
  EXPECT_EQ(ExZqFilGetFSize(huge.c_str(), &size, &high, &error), 0);
  EXPECT_EQ(size, 0xFFFFFFFFu);
}

}  // namespace
