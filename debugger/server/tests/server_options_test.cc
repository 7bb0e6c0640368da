// The server's options through the real program: what it prints on
// standard output and its exit code for each refused command line, and the
// start with -s file -e.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>

#include "debugger/server/tests/server_fixtures.h"
#include "testing/temp_dir.h"

namespace {

using dbgserver_testing::running_server;

TEST(ServerOptions, RefusedCommandLinesPrintTheirMessageAndEndWith1) {
  struct option_case {
    std::vector<std::string> options;
    const char* message;
  } cases[] = {
      {{"-p", "1023"}, "Invalid port number.'-p'.\n"},
      {{"-p", "65536"}, "Invalid port number.'-p'.\n"},
      {{"-p", "1234567890"}, "Invalid parameter.'-p'.\n"},
      {{"-p", "12x"}, "Invalid parameter.'-p'.\n"},
      {{"-p", ""}, "Invalid parameter.'-p'.\n"},
      {{"-p"}, "Specify the port number with the '-p' parameter.\n"},
      {{"-p", "60000", "-p", "60001"}, "Invalid parameter.'-p'.\n"},
      {{"-p", "60000", "-f"}, "The '-f' parameter cannot be specified with the '-p' parameter.\n"},
      {{"-f", "-p", "60000"}, "The '-p' parameter cannot be specified with the '-f' parameter.\n"},
      {{"-f", "-f"}, "Invalid parameter.'-f'.\n"},
      {{"-s"}, "Specify the file name with the '-s' parameter.\n"},
      {{"-s", "a", "-s", "b"}, "Invalid parameter.'-s'.\n"},
      {{"-s", "a", "-e", "-e"}, "Invalid parameter.'-e'.\n"},
      {{"-e"}, "Invalid parameter.'-e'.\n"},
      {{"-h"}, "Specify the host name with the '-h' parameter.\n"},
      {{"-h", "a", "-h", "b"}, "Invalid parameter.'-h'.\n"},
      {{"-h", "localhost", "-s", "a"}, "The '-s' parameter cannot be specified with the '-h' parameter.\n"},
      {{"-s", "a", "-h", "localhost"}, "The '-h' parameter cannot be specified with the '-s' parameter.\n"},
      {{"-P", "60000"}, "Invalid parameter.'-P'.\n"},
      {{"-p60000"}, "Invalid parameter.'-p60000'.\n"},
  };
  for (const option_case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.options));
    running_server server(c.options);
    EXPECT_EQ(server.rest(), c.message);
    int status = server.wait_for_end();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
  }
}

TEST(ServerOptions, HostListProblemsEndWith0AfterTheirMessage) {
  testing_support::TempDir folder;
  std::string twice = folder.file("twice");
  std::ofstream(twice) << "ALLOW=10.0.0.1\nALLOW=10.0.0.2\n";
  struct list_case {
    std::vector<std::string> options;
    std::string message;
  } cases[] = {
      {{"-f", "-s", folder.file("missing")}, "The file was not found.'" + folder.file("missing") + "'.\n"},
      {{"-f", "-s", twice}, "The host list names ALLOW or DENY twice.'" + twice + "'.\n"},
      {{"-f", "-h", "no-such-host.invalid"}, "The host was not found.'no-such-host.invalid'.\n"},
      {{"-f", "-h", "10.0.0.*"}, "The host was not found.'10.0.0.*'.\n"},
  };
  for (const list_case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.options));
    running_server server(c.options);
    EXPECT_EQ(server.rest(), c.message);
    int status = server.wait_for_end();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

TEST(ServerOptions, ListsArePrintedBetweenTheAddressAndTheCtrlCLine) {
  testing_support::TempDir folder;
  std::string file = folder.file("hosts");
  std::ofstream(file) << "ALLOW=127.0.0.1 \\\n ::1\nDENY=10.0.0.*\n";
  running_server server({"-f", "-s", file, "-e"});
  server.listening_port();
  std::string lists;
  for (int i = 0; i < 6; ++i) lists += server.line();
  EXPECT_EQ(lists, "ALLOW=\n127.0.0.1\n::1\nDENY=\n10.0.0.*\nPress Ctrl+C To End\n");
}

}  // namespace
