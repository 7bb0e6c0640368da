// This side's environment as the peer learns it: the OS class of the
// system the platform presents, and the code type of the ANSI code page.
#include <gtest/gtest.h>

#include "debugger/net/tests/net_fixtures.h"
#include "testing/scoped_env.h"

namespace {

using testing_support::ScopedEnv;

TEST(EnvironmentValues, TheOsClassFollowsThePresentedSystem) {
  struct Case {
    const char* version;  // COBPLAT_OS_VERSION, null for the default
    const char* fault;    // COBPLAT_FAULT
    uint16_t os_class;
  } cases[] = {
      {nullptr, nullptr, 5},  {"3.51", nullptr, 3}, {"4.0", nullptr, 4},   {"5.1", nullptr, 5},
      {"9x:4.0", nullptr, 0}, {"9x:4.10", nullptr, 1}, {"9x:4.90", nullptr, 2}, {"9x:3.95", nullptr, 0},
      {nullptr, "os_version", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version ? c.version : c.fault ? c.fault : "default");
    ScopedEnv version("COBPLAT_OS_VERSION", c.version);
    ScopedEnv fault("COBPLAT_FAULT", c.fault);
    uint16_t platform = 9, os_class = 9, byte_order = 9;
    EXPECT_EQ(Manage_GetPlatformInfo(&platform, &os_class, &byte_order), 0);
    EXPECT_EQ(platform, 0);
    EXPECT_EQ(os_class, c.os_class);
    EXPECT_EQ(byte_order, 0);
  }
}

TEST(EnvironmentValues, TheCodeTypeIsJapaneseForCodePage932) {
  for (auto [page, code_type] : {std::pair{"932", 2}, {"1252", 3}, {"65001", 3}}) {
    ScopedEnv setting("COBPLAT_ANSI_CODEPAGE", page);
    EXPECT_EQ(Manage_GetLocale(), code_type) << page;
  }
  dbgnet_testing::init_layer();
  uint16_t value = 0;
  EXPECT_EQ(Socket_GetCodeType(2, &value), 1);
  EXPECT_EQ(Socket_GetByteOrder(0, &value), 0);
  EXPECT_EQ(value, 0);
}

}  // namespace
