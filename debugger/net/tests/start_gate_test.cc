// The waiting side of a start gate: a variable that does not name the pipe
// the process holds under its number (left by a process further up, whose
// descriptor number now holds something else) is dropped, and nothing is
// read from what the number holds. The gate's own path, a tool held until
// the reply to its start is sent, is in tool_commands_test.cc.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "debugger/net/dbgnet.h"
#include "debugger/net/tests/net_fixtures.h"

namespace {

TEST(StartGate, ANameThatFitsNoGateIsDroppedUnread) {
  dbgnet_testing::init_layer();
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  ASSERT_EQ(write(ends[1], "keep", 4), 4);
  struct stat info{};
  ASSERT_EQ(fstat(ends[0], &info), 0);
  const std::string descriptor = std::to_string(ends[0]);
  const std::string names[] = {
      descriptor + ":" + std::to_string(info.st_ino + 1),  // another pipe's inode
      descriptor + ":x", "x:" + std::to_string(info.st_ino), descriptor, std::to_string(ends[1] + 100) + ":1",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    setenv("DBGNET_START_GATE", name.c_str(), 1);
    EXPECT_EQ(Manage_Init(dbgnet_testing::kModeWord, dbgnet_testing::kVersionWord), 0);
    EXPECT_EQ(std::getenv("DBGNET_START_GATE"), nullptr);
  }
  char got[8] = {};
  EXPECT_EQ(read(ends[0], got, sizeof got), 4);
  close(ends[0]);
  close(ends[1]);
}

}  // namespace
