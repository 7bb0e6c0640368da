// A whole debug session through the real server and the worker it starts:
// the kernel server's Python front end asks dbgserver for the worker and
// then debugs the point-passes program on the same connection, with the
// file location and notice call-backs travelling on the worker's socket.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "debugger/engine/tests/point_passes_unit.h"
#include "debugger/engine/tests/sanitized_debuggee.h"
#include "debugger/server/tests/server_fixtures.h"
#include "testing/temp_dir.h"
#include "testing/tree_paths.h"

namespace {

TEST(ServedSession, ADebugSessionThroughTheServerAndItsWorker) {
  // The server's environment reaches the worker and the program it debugs.
  debugengine::testing::LeakCheckOff leak_check_off;
  testing_support::TempDir folder;
  debugengine::testing::write_point_passes_unit(folder.file("pass.qdi"));
  dbgserver_testing::running_server server({"-f"});
  const uint16_t port = server.listening_port();
  const std::string passes = WORKER_POINT_PASSES;
  const std::string command = "exec /usr/bin/python3 " +
                              testing_support::in_source("debugger/worker/tests/served_front_end.py") + " " +
                              std::to_string(port) + " session " + passes + "/pointpasser '" + passes +
                              "/libpointpasses.so 2 2 " + folder.file("passes.log") + "' " + folder.path().string();
  FILE* front_end = popen(command.c_str(), "r");
  ASSERT_NE(front_end, nullptr);
  std::string output;
  char line[1024];
  while (std::fgets(line, sizeof line, front_end) != nullptr) output += line;
  const int status = pclose(front_end);
  EXPECT_NE(output.find("ok the server started the worker"), std::string::npos) << output;
  EXPECT_EQ(output.find("FAIL"), std::string::npos) << output;
  EXPECT_NE(output.find("done"), std::string::npos) << output;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
}

}  // namespace
