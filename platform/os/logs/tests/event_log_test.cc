#include "platform/os/logs/event_log.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace platform::os {
namespace {

TEST(EventLogTest, EventsAreAppendedAsEscapedLinesToTheSettingsFile) {
  std::string path = "/tmp/platform_events_" + std::to_string(getpid()) + ".log";
  std::remove(path.c_str());
  setenv("COBPLAT_EVENTLOG_FILE", path.c_str(), 1);
  std::string_view strings[] = {"first", "a|b"};
  const uint8_t data[] = {'o', 'k', '\n', 0x00, ';', 0xFF};
  EventRecord event;
  event.source = "Src";
  event.type = EventType::kWarning;
  event.category = 3;
  event.event_id = 1001;
  event.strings = strings;
  event.data = data;
  EXPECT_TRUE(report_event(event));
  event.computer = "HOST1";
  event.data = {};
  EXPECT_TRUE(report_event(event));
  setenv("COBPLAT_FAULT", "event_source", 1);
  EXPECT_FALSE(report_event(event));
  unsetenv("COBPLAT_FAULT");
  unsetenv("COBPLAT_EVENTLOG_FILE");

  std::ifstream in(path);
  std::string line, extra;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "Src|warning|3|1001|first;a\\x7Cb|ok\\x0A\\x00\\x3B\\xFF");
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "Src|warning|3|1001|first;a\\x7Cb||HOST1");
  EXPECT_FALSE(std::getline(in, extra));
  std::remove(path.c_str());
}

}  // namespace
}  // namespace platform::os
