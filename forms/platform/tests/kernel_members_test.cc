// Event log, local time, temporary folder and character members.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "forms/platform/api_members.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

// The log goes to a file in a temporary folder through COBPLAT_EVENTLOG_FILE, so the test can read
// back what one registered source wrote and then use the same handle after it is closed.
TEST(KernelMembers, EventsReachTheEventLog) {
  testing_support::TempDir folder;
  testing_support::ScopedEnv log("COBPLAT_EVENTLOG_FILE", folder.file("events").c_str());
  // Starting at 99 lets the later check for 0 prove that the call wrote the error word itself.
  uint32_t error = 99;
  void* source = ExApi_RegisterEventSource("Zeld", &error);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(error, 0u);
  const char* strings[] = {"one", "two"};
  EXPECT_EQ(ExApi_ReportEvent(source, 1, 0, 1234, nullptr, 2, 0, strings, nullptr, &error), 1);
  EXPECT_EQ(ExApi_DeregisterEventSource(source, &error), 1);
  // rfind with position 0 matches only at the start of the file, so the text after the last bar is
  // left unchecked. Event type 1 appears as "error" and the two strings are joined by a semicolon.
  EXPECT_EQ(testing_support::read_file(folder.file("events")).rfind("Zeld|error|0|1234|one;two|", 0), 0u);
  // The source was deregistered above, so its handle is now refused with 6, the invalid handle
  // code. An empty source name gives 87, invalid parameter.
  EXPECT_EQ(ExApi_ReportEvent(source, 1, 0, 1, nullptr, 0, 0, nullptr, nullptr, &error), 0);
  EXPECT_EQ(error, 6u);
  EXPECT_EQ(ExApi_RegisterEventSource("", &error), nullptr);
  EXPECT_EQ(error, 87u);
}

TEST(KernelMembers, TimeAndTemporaryFolder) {
  platform::os::LocalTime time{};
  uint32_t error = 99;
  ExApi_GetLocalTime(&time, &error);
  EXPECT_EQ(error, 0u);
  EXPECT_GE(time.year, 2020);
  EXPECT_GE(time.month, 1);

  testing_support::ScopedEnv temp("TMPDIR", "/var/tmp/forms");
  char buffer[64] = {};
  // The folder has 14 characters and gains a closing slash, which makes 15 without the terminator.
  // The 4-byte buffer below gets 16 because the size needed counts the terminator, and it stays
  // empty instead of holding a cut path.
  EXPECT_EQ(ExApi_GetTempPath(sizeof buffer, buffer, &error), 15u);
  EXPECT_STREQ(buffer, "/var/tmp/forms/");
  char small[4] = {};
  EXPECT_EQ(ExApi_GetTempPath(sizeof small, small, &error), 16u);  // the size needed
  EXPECT_STREQ(small, "");
}

TEST(KernelMembers, CharNextByCharacterWithErrorWordZero) {
  testing_support::ScopedEnv japanese("COBPLAT_ANSI_CODEPAGE", "932");
  const char text[] = "\x82\xA0x";
  uint32_t error = 99;
  // A failure left in errno must not leak into the error word, which has to come back as 0.
  errno = EACCES;
  // In code page 932 the byte 0x82 leads a pair, so the first step covers two bytes and the step
  // over x covers one.
  EXPECT_EQ(ExApi_CharNext(text, &error), text + 2);
  EXPECT_EQ(error, 0u);
  EXPECT_EQ(ExApi_CharNext(text + 2, &error), text + 3);
  EXPECT_EQ(ExApi_CharNext(text + 3, &error), text + 3);  // the end stays
  const char cut[] = "\x82";
  // Stepping by two here would jump past the terminator.
  EXPECT_EQ(ExApi_CharNext(cut, &error), cut + 1);       // a lead byte before the end
}

TEST(KernelMembers, FilesWithShareModes) {
  testing_support::TempDir folder;
  const std::string path = folder.file("work.tmp");
  constexpr uint32_t kRead = 0x80000000, kWrite = 0x40000000;
  uint32_t error = 99;
  // Share mode 0 lets nobody else open the file, and disposition 2 creates it.
  void* file = ExApi_CreateFile(path.c_str(), kRead | kWrite, 0, nullptr, 2, 0, nullptr, &error);
  ASSERT_NE(file, reinterpret_cast<void*>(intptr_t{-1}));
  EXPECT_EQ(error, 0u);
  uint32_t done = 0;
  EXPECT_EQ(ExApi_WriteFile(file, "abc", 3, &done, nullptr, &error), 1);
  EXPECT_EQ(done, 3u);
  // Method 2 counts from the end: 3 bytes written, minus 1, gives position 2.
  EXPECT_EQ(ExApi_SetFilePointer(file, -1, nullptr, 2, &error), 2u);
  // Opened without sharing: a second open is refused.
  EXPECT_EQ(ExApi_CreateFile(path.c_str(), kRead, 3, nullptr, 3, 0, nullptr, &error), reinterpret_cast<void*>(intptr_t{-1}));
  // The second open offers full sharing itself, so error 32 comes from the share mode of the first
  // handle.
  EXPECT_EQ(error, 32u);
  EXPECT_EQ(ExApi_CloseHandle(file, &error), 1);
  EXPECT_EQ(testing_support::read_file(path), "abc");

  // Attributes 0x80 mark a normal file and 0x10 a folder. 0xFFFFFFFF reports failure, here with
  // error 2, file not found.
  struct Row {
    std::string name;
    uint32_t attributes;
    uint32_t error;
  } rows[] = {{path, 0x80, 0}, {folder.path().string(), 0x10, 0}, {folder.file("absent"), 0xFFFFFFFF, 2}};
  for (const Row& row : rows) {
    EXPECT_EQ(ExApi_GetFileAttributes(row.name.c_str(), &error), row.attributes) << row.name;
    EXPECT_EQ(error, row.error);
  }
  void* semaphore = ExApi_CreateSemaphore(nullptr, 1, 1, nullptr, &error);
  EXPECT_EQ(ExApi_WriteFile(semaphore, "x", 1, &done, nullptr, &error), 0);  // not a file
  EXPECT_EQ(error, 6u);
  EXPECT_EQ(ExApi_CloseHandle(semaphore, &error), 1);
  // The first close ended the handle, so a second one fails.
  EXPECT_EQ(ExApi_CloseHandle(semaphore, &error), 0);
  EXPECT_EQ(error, 6u);
}

TEST(KernelMembers, ProcessQueries) {
  uint32_t error = 99;
  char folder[4096] = {};
  const uint32_t length = ExApi_GetCurrentDirectory(sizeof folder, folder, &error);
  EXPECT_EQ(length, std::string(folder).size());
  EXPECT_EQ(folder[0], '/');
  // A buffer that is too small returns the size with the terminator, one more than the length
  // returned on success.
  EXPECT_EQ(ExApi_GetCurrentDirectory(1, folder, &error), length + 1);
  // A library already loaded is found by its name; none is loaded for it.
  EXPECT_NE(ExApi_GetModuleHandle("printplatform", &error), nullptr);
  EXPECT_EQ(error, 0u);
  EXPECT_EQ(ExApi_GetModuleHandle("netfetchbase", &error), nullptr);
  EXPECT_EQ(error, 126u);
  EXPECT_EQ(ExApi_GetCurrentProcess(&error), reinterpret_cast<void*>(intptr_t{-1}));
  // Each call returns the mode set before it, so the second both proves that 1 was stored and puts
  // 0 back.
  EXPECT_EQ(ExApi_SetErrorMode(1, &error), 0u);
  EXPECT_EQ(ExApi_SetErrorMode(0, &error), 1u);
}

}  // namespace
