#include "platform/os/files/file_mapping.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace platform::os {
namespace {

class FileViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/platform_view_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    path_ = folder_ + "/data";
    writer_ = file_open(path_, kAccessReadWrite, kShareReadWrite, Disposition::kCreateAlways);
    reader_ = file_open(path_, kAccessRead, kShareReadWrite, Disposition::kOpenExisting);
    ASSERT_NE(writer_, kInvalidFile);
    ASSERT_NE(reader_, kInvalidFile);
  }
  void TearDown() override {
    file_close(reader_);
    file_close(writer_);
    std::system(("rm -rf " + folder_).c_str());
  }
  void write_at(uint64_t offset, const std::string& bytes) {
    ASSERT_TRUE(file_write_at(writer_, offset, bytes.data(), bytes.size()));
  }
  std::string folder_, path_;
  FileHandle writer_ = kInvalidFile, reader_ = kInvalidFile;
};

TEST_F(FileViewTest, AViewShowsWritesThroughOtherHandlesAtOnce) {
  write_at(0, std::string(8192, 'a'));
  FileView view = map_file_view(reader_, 1 << 20);
  ASSERT_NE(view.base, nullptr);
  char bytes[4] = {};
  ASSERT_TRUE(copy_from_file_view(view, 4096, bytes, 4));
  EXPECT_EQ(std::string(bytes, 4), "aaaa");
  write_at(4096, "WXYZ");
  write_at(12288, "grow");  // the file grows into the reserved view
  ASSERT_TRUE(copy_from_file_view(view, 4096, bytes, 4));
  EXPECT_EQ(std::string(bytes, 4), "WXYZ");
  ASSERT_TRUE(copy_from_file_view(view, 12288, bytes, 4));
  EXPECT_EQ(std::string(bytes, 4), "grow");
  EXPECT_FALSE(copy_from_file_view(view, (1 << 20) - 2, bytes, 4));  // beyond the view
  unmap_file_view(view);
  EXPECT_EQ(view.base, nullptr);
}

// Pages cut off the file fault a reader; the copy answers false instead,
// as often as it happens, and the bytes still in the file read on.
TEST_F(FileViewTest, CopiesFromAShortenedFileFailWithoutAFault) {
  write_at(0, std::string(3 * 4096, 'b'));
  FileView view = map_file_view(reader_, 1 << 20);
  ASSERT_NE(view.base, nullptr);
  ASSERT_TRUE(file_truncate(writer_, 4096));
  char bytes[4] = {};
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(copy_from_file_view(view, 8192, bytes, 4)) << i;
  ASSERT_TRUE(copy_from_file_view(view, 100, bytes, 4));
  EXPECT_EQ(std::string(bytes, 4), "bbbb");
  unmap_file_view(view);
}

// A writable view of a handle open for writing stores bytes that reads of
// the file see at once; a read-only handle gives a view that refuses, and
// pages cut off the file fail the copy instead of faulting.
TEST_F(FileViewTest, WritableViewsStoreWhatReadsSee) {
  write_at(0, std::string(3 * 4096, 'c'));
  FileView read_only = map_file_view(reader_, 1 << 20, true);
  ASSERT_NE(read_only.base, nullptr);
  EXPECT_FALSE(read_only.writable);
  EXPECT_FALSE(copy_to_file_view(read_only, 0, "no", 2));
  unmap_file_view(read_only);
  FileView view = map_file_view(writer_, 1 << 20, true);
  ASSERT_NE(view.base, nullptr);
  ASSERT_TRUE(view.writable);
  ASSERT_TRUE(copy_to_file_view(view, 5000, "MAPPED", 6));
  char bytes[6] = {};
  ASSERT_TRUE(file_read_at(reader_, 5000, bytes, 6));
  EXPECT_EQ(std::string(bytes, 6), "MAPPED");
  EXPECT_FALSE(copy_to_file_view(view, (1 << 20) - 2, "over", 4));  // beyond the view
  ASSERT_TRUE(file_truncate(writer_, 4096));
  EXPECT_FALSE(copy_to_file_view(view, 8192, "gone", 4));
  ASSERT_TRUE(copy_to_file_view(view, 10, "kept", 4));
  ASSERT_TRUE(file_read_at(reader_, 10, bytes, 4));
  EXPECT_EQ(std::string(bytes, 4), "kept");
  unmap_file_view(view);
}

}  // namespace
}  // namespace platform::os
