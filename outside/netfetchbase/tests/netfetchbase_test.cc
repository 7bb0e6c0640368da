// The URL access base library as the print platform calls it: local files
// through the nine entries, URLs through the URL access library, the search
// and the access test.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "outside/netfetchbase/netfetchbase.h"
#include "platform/os/errors/system_error.h"
#include "testing/read_file.h"
#include "testing/temp_dir.h"

namespace {

constexpr uint32_t kRead = 0x80000000, kWrite = 0x40000000;
constexpr uint32_t kCreateAlways = 2, kOpenExisting = 3;

TEST(NetfetchBase, LocalFileThroughTheEntries) {
  testing_support::TempDir folder;
  const std::string path = folder.file("form.dat");
  void* file = VuxCreateFile(path.c_str(), kRead | kWrite, 0, nullptr, kCreateAlways, 0, nullptr, nullptr);
  ASSERT_NE(file, nullptr);
  uint32_t done = 0;
  EXPECT_EQ(VuxWriteFile(file, "0123456789", 10, &done, nullptr), 1);
  EXPECT_EQ(done, 10u);
  uint32_t high = 7;
  EXPECT_EQ(VuxGetFileSize(file, &high), 10u);
  EXPECT_EQ(high, 0u);
  EXPECT_EQ(VuxSetFilePointer(file, -4, nullptr, 2), 6u);
  char part[8] = {};
  EXPECT_EQ(VuxReadFile(file, part, sizeof part, &done, nullptr), 1);
  EXPECT_EQ(std::string(part, done), "6789");
  EXPECT_EQ(VuxCloseHandle(file), 1);

  EXPECT_EQ(VuxAccess(path.c_str(), 2), 0);
  EXPECT_EQ(VuxDeleteFile(path.c_str()), 1);
  EXPECT_EQ(VuxAccess(path.c_str(), 2), -1);
  EXPECT_EQ(VuxCreateFile(path.c_str(), kRead, 0, nullptr, kOpenExisting, 0, nullptr, nullptr), nullptr);
  EXPECT_EQ(platform::os::last_error(), 2u);
  EXPECT_EQ(VuxReadFile(nullptr, part, 1, &done, nullptr), 0);
  EXPECT_EQ(platform::os::last_error(), 6u);
}

TEST(NetfetchBase, SearchAlongTheFolderList) {
  testing_support::TempDir first, second;
  std::ofstream(second.file("layout.ovl")) << "x";
  const std::string folders = first.path().string() + ";" + second.path().string();
  char buffer[512] = {};
  char* file_part = nullptr;
  const uint32_t length = VuxSearchPath(folders.c_str(), "layout", ".ovl", sizeof buffer, buffer, &file_part, nullptr);
  EXPECT_EQ(std::string(buffer), second.file("layout.ovl"));
  EXPECT_EQ(length, std::strlen(buffer));
  EXPECT_STREQ(file_part, "layout.ovl");
  // Too small a buffer: the length needed, nothing written.
  char small[4] = {};
  EXPECT_EQ(VuxSearchPath(folders.c_str(), "layout.ovl", nullptr, sizeof small, small, nullptr, nullptr), length + 1);
  EXPECT_STREQ(small, "");
  EXPECT_EQ(VuxSearchPath(folders.c_str(), "absent", ".ovl", sizeof buffer, buffer, nullptr, nullptr), 0u);
}

// A URL is read through the URL access library; its content also lands in
// a local copy.
TEST(NetfetchBase, UrlIntoALocalFile) {
  testing_support::TempDir folder;
  std::ofstream(folder.file("source.txt")) << "form data";
  const std::string url = "file://" + folder.file("source.txt");
  VuxPara block{};
  const std::string copy = folder.file("copy.txt");
  void* file = VuxCreateFileAsFile(url.c_str(), kRead, 1, nullptr, kOpenExisting, 0, nullptr, &block, copy.c_str());
  ASSERT_NE(file, nullptr) << platform::os::last_error();
  EXPECT_EQ(testing_support::read_file(copy), "form data");
  char text[16] = {};
  uint32_t done = 0;
  EXPECT_EQ(VuxReadFile(file, text, sizeof text, &done, nullptr), 1);
  EXPECT_EQ(std::string(text, done), "form data");
  uint32_t written = 0;
  EXPECT_EQ(VuxWriteFile(file, "x", 1, &written, nullptr), 0);  // URLs are read only
  EXPECT_EQ(VuxCloseHandle(file), 1);
}

// A source whose read fails (the process's own memory file fails its
// first read, at address 0, with EIO) fails the copy: no handle, the
// system's reason, and no copy left behind.
TEST(NetfetchBase, AFailedReadOfTheSourceFailsTheCopy) {
  testing_support::TempDir folder;
  VuxPara block{};
  const std::string copy = folder.file("copy.txt");
  void* file = VuxCreateFileAsFile("/proc/self/mem", kRead, 3, nullptr, kOpenExisting, 0, nullptr, &block,
                                   copy.c_str());
  EXPECT_EQ(file, nullptr);
  if (file != nullptr) VuxCloseHandle(file);
  EXPECT_NE(platform::os::last_error(), 0u);
  EXPECT_EQ(VuxAccess(copy.c_str(), 0), -1);
}

}  // namespace
