#include "platform/os/pipes_and_ports/serial_port.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/os/files/file.h"
#include "testing/temp_dir.h"

namespace {

using platform::os::FlowControl;
using platform::os::LineSettings;

TEST(SerialPortTest, ModeStringsAreReadAsLineSettings) {
  struct Case {
    const char* text;
    bool valid;
    uint32_t baud;
    char parity;
    uint8_t data_bits, stop_bits;
  };
  const Case cases[] = {
      {"COM2:9600,n,8,1", true, 9600, 'n', 8, 1},
      {"96,e,7,2", true, 9600, 'e', 7, 2},
      {"19200", true, 19200, 'n', 8, 1},
      {"baud=4800 parity=o data=7 stop=1", true, 4800, 'o', 7, 1},
      {"COM1:", false, 0, 0, 0, 0},
      {"9600,q,8,1", false, 0, 0, 0, 0},
      {"9600,n,9,1", false, 0, 0, 0, 0},
      {"12345,n,8,1", false, 0, 0, 0, 0},
      {"baud=9600 speed=fast", false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    auto settings = platform::os::parse_line_settings(c.text);
    ASSERT_EQ(settings.has_value(), c.valid) << c.text;
    if (!c.valid) continue;
    EXPECT_EQ(settings->baud, c.baud) << c.text;
    EXPECT_EQ(settings->parity, c.parity) << c.text;
    EXPECT_EQ(settings->data_bits, c.data_bits) << c.text;
    EXPECT_EQ(settings->stop_bits, c.stop_bits) << c.text;
  }
}

TEST(SerialPortTest, PortNamesAndTheirProfileLines) {
  testing_support::TempDir folder;
  std::ofstream(folder.file("win.ini")) << "[windows]\nCOM2:=1200\n[Ports]\n; a comment\ncom2: = 9600,n,8,1,x\nLPT1:=\n";
  setenv("COBPLAT_PROFILE", folder.file("win.ini").c_str(), 1);
  EXPECT_EQ(platform::os::port_profile_value("COM2:"), "9600,n,8,1,x");
  EXPECT_EQ(platform::os::port_profile_value("LPT1:"), "");
  EXPECT_FALSE(platform::os::port_profile_value("COM3:").has_value());
  unsetenv("COBPLAT_PROFILE");
  EXPECT_EQ(platform::os::port_device_path("com3"), "/dev/ttyS2");
  EXPECT_EQ(platform::os::port_device_path("LPT1"), "/dev/lp0");
  setenv("COBPLAT_PORT_COM3", "/dev/ttyUSB0", 1);
  EXPECT_EQ(platform::os::port_device_path("COM3"), "/dev/ttyUSB0");
  unsetenv("COBPLAT_PORT_COM3");
  EXPECT_FALSE(platform::os::port_device_path("DISK").has_value());
  EXPECT_FALSE(platform::os::port_device_path("COM0").has_value());
}

TEST(SerialPortTest, SettingsApplyToATerminalLine) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int32_t port = platform::os::open_port(ptsname(master));
  ASSERT_GE(port, 0);
  // A pseudo-terminal keeps 8 data bits without parity whatever it is told;
  // rate, stop bits and flow control it keeps as set.
  ASSERT_TRUE(platform::os::apply_line_settings(port, {2400, 'n', 8, 2}, FlowControl::kSoftware));
  FlowControl flow = FlowControl::kNone;
  auto settings = platform::os::current_line_settings(port, &flow);
  ASSERT_TRUE(settings.has_value());
  EXPECT_EQ(settings->baud, 2400u);
  EXPECT_EQ(settings->parity, 'n');
  EXPECT_EQ(settings->data_bits, 8);
  EXPECT_EQ(settings->stop_bits, 2);
  EXPECT_EQ(flow, FlowControl::kSoftware);
  EXPECT_FALSE(platform::os::port_wait_readable(port, 10));
  ASSERT_EQ(write(master, "x", 1), 1);
  EXPECT_TRUE(platform::os::port_wait_readable(port, 1000));
  platform::os::file_close(port);
  close(master);
}

}  // namespace
