#include "platform/os/logs/event_log.h"

#include "platform/os/errors/system_error.h"
#include "testing/local_processes.h"
#include "testing/rsyslog_receiver.h"
#include "testing/scoped_env.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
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
  event.computer = "\\\\LOCALHOST";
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
  EXPECT_EQ(line, "Src|warning|3|1001|first;a\\x7Cb||\\x5C\\x5CLOCALHOST");
  EXPECT_FALSE(std::getline(in, extra));
  std::remove(path.c_str());
}

// Another computer's events reach its syslog service, by UDP or by TCP as
// the protocol setting says, as rsyslog parses them, and not the local file.
TEST(EventLogTest, EventsForAnotherComputerGoToItsSyslogService) {
  testing_support::RsyslogReceiver receiver;
  ASSERT_TRUE(receiver.ready());
  std::string path = "/tmp/platform_remote_events_" + std::to_string(getpid()) + ".log";
  std::remove(path.c_str());
  testing_support::ScopedEnv file("COBPLAT_EVENTLOG_FILE", path.c_str());
  std::string_view strings[] = {"disk full", "a|b"};
  EventRecord event;
  event.source = "Quorvane ZIVE";
  event.type = EventType::kWarning;
  event.category = 2;
  event.event_id = 0x80000004;
  event.strings = strings;
  event.computer = "\\\\127.0.0.1";
  {
    testing_support::ScopedEnv port("COBPLAT_EVENTLOG_PORT", std::to_string(receiver.udp_port()).c_str());
    EXPECT_TRUE(report_event(event));
  }
  event.type = EventType::kError;
  {
    testing_support::ScopedEnv port("COBPLAT_EVENTLOG_PORT", std::to_string(receiver.tcp_port()).c_str());
    testing_support::ScopedEnv protocol("COBPLAT_EVENTLOG_PROTOCOL", "tcp");
    EXPECT_TRUE(report_event(event));
  }
  std::vector<std::string> lines = receiver.lines(2);
  ASSERT_EQ(lines.size(), 2u);
  std::sort(lines.begin(), lines.end());  // the two inputs may write in either order
  const char* priorities[] = {"<11>1 ", "<12>1 "};  // user facility: error 3, warning 4
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(lines[i].starts_with(priorities[i])) << lines[i];
    EXPECT_TRUE(lines[i].ends_with(std::string("|Quorvane_ZIVE|2147483652|[event@32473 source=\"Quorvane ZIVE\" type=\"") +
                                   (i == 0 ? "error" : "warning") +
                                   "\" category=\"2\"]|Quorvane ZIVE|" + (i == 0 ? "error" : "warning") +
                                   "|2|2147483652|disk full;a\\x7Cb|"))
        << lines[i];
  }
  EXPECT_FALSE(std::ifstream(path).good()) << "nothing is written locally";
}

TEST(EventLogTest, AnUnreachableComputerIsReportedAndNothingIsWritten) {
  testing_support::ScopedEnv protocol("COBPLAT_EVENTLOG_PROTOCOL", "tcp");
  testing_support::ScopedEnv port("COBPLAT_EVENTLOG_PORT", std::to_string(testing_support::free_loopback_port()).c_str());
  std::string_view strings[] = {"m"};
  EventRecord event;
  event.source = "Src";
  event.strings = strings;
  for (const char* computer : {"127.0.0.1", "no-such-host.invalid"}) {
    event.computer = computer;
    set_last_error(0);
    EXPECT_FALSE(report_event(event)) << computer;
    EXPECT_EQ(last_error(), 1722u) << computer;
  }
}

}  // namespace
}  // namespace platform::os
