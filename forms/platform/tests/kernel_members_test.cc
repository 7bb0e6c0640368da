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

TEST(KernelMembers, EventsReachTheEventLog) {
  testing_support::TempDir folder;
  testing_support::ScopedEnv log("COBPLAT_EVENTLOG_FILE", folder.file("events").c_str());
  uint32_t error = 99;
  void* source = ExApi_RegisterEventSource("Zeld", &error);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(error, 0u);
  const char* strings[] = {"one", "two"};
  EXPECT_EQ(ExApi_ReportEvent(source, 1, 0, 1234, nullptr, 2, 0, strings, nullptr, &error), 1);
  EXPECT_EQ(ExApi_DeregisterEventSource(source, &error), 1);
  EXPECT_EQ(testing_support::read_file(folder.file("events")).rfind("Zeld|error|0|1234|one;two|", 0), 0u);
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
  errno = EACCES;
  EXPECT_EQ(ExApi_CharNext(text, &error), text + 2);
  EXPECT_EQ(error, 0u);
  EXPECT_EQ(ExApi_CharNext(text + 2, &error), text + 3);
  EXPECT_EQ(ExApi_CharNext(text + 3, &error), text + 3);  // the end stays
  const char cut[] = "\x82";
  EXPECT_EQ(ExApi_CharNext(cut, &error), cut + 1);       // a lead byte before the end
}

}  // namespace
