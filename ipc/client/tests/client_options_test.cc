// The options read at load, from the environment.
#include <gtest/gtest.h>

#include "ipc/client/client_options.h"
#include "testing/scoped_env.h"

namespace ipcclient {
namespace {

using testing_support::ScopedEnv;

TEST(ClientOptions, NumbersTakeTheirNotationsAndOutOfRangeValuesGiveTheDefaults) {
  ScopedEnv exlog("@ZEV_COBCICL_EXLOG", "ON");
  ScopedEnv folder("@ZEV_COBCICL_LOGDIR", "/tmp/");
  struct Case {
    const char* lines;
    const char* bits;
    uint32_t max_lines;
    uint32_t system_messages;
  } cases[] = {
      {"0", "4", 50000, 0},   {"-3", "-1", 50000, 0}, {"0x10", "3", 16, 3},
      {"010", "0x2", 8, 2},   {"abc", "1", 50000, 1}, {"7", "", 7, 0},
  };
  for (const auto& c : cases) {
    ScopedEnv lines("@ZEV_COBCICL_LOGMAXLINE", c.lines);
    ScopedEnv bits("@ZEV_COBCICL_LOG_SYSTEMMESSAGE", c.bits);
    ClientOptions options = read_client_options();
    EXPECT_TRUE(options.trace);
    EXPECT_EQ(options.trace_max_lines, c.max_lines) << c.lines;
    EXPECT_EQ(options.system_messages, c.system_messages) << c.bits;
  }
}

TEST(ClientOptions, SwitchesMatchExactlyAndTheTraceNeedsBothItsSwitchAndAFolder) {
  struct Case {
    const char* debug;
    const char* exlog;
    const char* own_folder;
    const char* log_folder;
    bool debug_log;
    bool trace;
  } cases[] = {
      {"YES", "ON", "/a/", nullptr, true, true},
      {"yes", "on", "/a/", nullptr, false, false},
      {nullptr, nullptr, "/a/", "/b/", false, false},
      {nullptr, "ON", nullptr, "/b/", false, true},
      {nullptr, "ON", nullptr, nullptr, false, false},
  };
  for (const auto& c : cases) {
    ScopedEnv debug("@ZEV_CIDEBUGOUT", c.debug);
    ScopedEnv exlog("@ZEV_COBCICL_EXLOG", c.exlog);
    ScopedEnv own("@ZEV_COBCICL_LOGDIR", c.own_folder);
    ScopedEnv log("@ZEV_LOGDIR", c.log_folder);
    ClientOptions options = read_client_options();
    EXPECT_EQ(options.debug_log, c.debug_log);
    EXPECT_EQ(options.trace, c.trace);
  }
  ScopedEnv long_value("@ZEV_CIDEBUGOUT", std::string(600, 'Y').c_str());
  EXPECT_FALSE(option_is("@ZEV_CIDEBUGOUT", std::string(600, 'Y').c_str())) << "500 characters or more never match";
}

}  // namespace
}  // namespace ipcclient
