// The platform class from the version the platform reports
// (COBPLAT_OS_VERSION presents other systems).
#include <gtest/gtest.h>

#include "forms/platform/printplatform.h"
#include "testing/scoped_env.h"

namespace {

// Feeds version strings to the platform query through COBPLAT_OS_VERSION and checks the class and
// the three version numbers it gives back, then forces the query to fail and checks that it
// returns -1 with an error and leaves the three numbers alone.
TEST(PlatformClass, FromTheReportedVersion) {
  struct Row {
    const char* version;
    int32_t platform_class;
    uint32_t major, minor, build;
  } rows[] = {
      {"9x:4.0.950", 0, 4, 0, 950},   {"9x:4.10.2222", 1, 4, 10, 2222}, {"9x:4.90.3000", 1, 4, 90, 3000},
      {"3.51.1057", 2, 3, 51, 1057},  {"4.0.1381", 5, 4, 0, 1381},      {"5.0.2195", 6, 5, 0, 2195},
      {"5.1.2600", 7, 5, 1, 2600},    {"10.0.70000", 7, 10, 0, 70000 & 0xFFFF},
      {nullptr, 7, 6, 1, 7601},  // the port's own report
  };
  for (const Row& row : rows) {
    testing_support::ScopedEnv version("COBPLAT_OS_VERSION", row.version);
    uint32_t major = 0, minor = 0, build = 0, error = 99;
    EXPECT_EQ(ExZqEnvPlatform(&major, &minor, &build, &error), row.platform_class) << row.version;
    EXPECT_EQ(major, row.major);
    EXPECT_EQ(minor, row.minor);
    // Builds are expected cut to 16 bits: 70000 comes back as 70000 - 65536 = 4464.
    EXPECT_EQ(build, row.build);
    EXPECT_EQ(error, 0u);
  }
}

TEST(PlatformClass, FailedQueryLeavesTheOuts) {
  testing_support::ScopedEnv fault("COBPLAT_FAULT", "os_version");
  // Three different starting values, so an output overwritten on failure shows up.
  uint32_t major = 11, minor = 12, build = 13, error = 0;
  EXPECT_EQ(ExZqEnvPlatform(&major, &minor, &build, &error), -1);
  EXPECT_EQ(major, 11u);
  EXPECT_EQ(minor, 12u);
  EXPECT_EQ(build, 13u);
  EXPECT_NE(error, 0u);
}

}  // namespace
