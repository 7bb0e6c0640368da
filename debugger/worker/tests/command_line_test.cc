// The worker's command line: tokens split at every blank, the last "-!T"
// option counting, the handle number's reading; and its exit codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debugger/worker/exit_code.h"
#include "debugger/worker/worker_command_line.h"

namespace {

using namespace dbgworker;

std::optional<int> handle_of(const std::vector<const char*>& argv) {
  return socket_handle(command_tokens(static_cast<int>(argv.size()), argv.data()));
}

TEST(WorkerCommandLine, TokensAreSplitAtEveryBlankWithoutQuotes) {
  const char* argv[] = {"dbgworker", "a  b", "\"c d\"", "", " e "};
  EXPECT_EQ(command_tokens(5, argv), (std::vector<std::string>{"dbgworker", "a", "b", "\"c", "d\"", "e"}));
  const char* empty[] = {""};
  EXPECT_TRUE(command_tokens(1, empty).empty());
}

TEST(WorkerCommandLine, TheLastSocketOptionGivesTheHandle) {
  struct {
    std::vector<const char*> argv;
    std::optional<int> handle;
  } cases[] = {
      {{"dbgworker", "-!T1234"}, 1234},
      {{"dbgworker", "-!T5", "x", "-!T7"}, 7},
      {{"dbgworker", "-!T7 -!T5"}, 5},
      {{"dbgworker"}, 0},
      {{"dbgworker", "-!t5"}, 0},
      {{"dbgworker", "-!T"}, 0},
      {{"dbgworker", "-!T+12x3"}, 12},
      {{"dbgworker", "-!T\t9"}, 9},
      {{"dbgworker", "-!Tabc"}, 0},
      {{"dbgworker", "-!T-0"}, 0},
      {{"dbgworker", "-!T-5"}, std::nullopt},
      {{"dbgworker", "-!T2147483647"}, 2147483647},
      {{"dbgworker", "-!T2147483648"}, std::nullopt},
      {{"dbgworker", "-!T99999999999999999999999"}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(handle_of(c.argv), c.handle) << c.argv.back();
}

TEST(WorkerCommandLine, OnlyTheFirst256TokensAreLookedAt) {
  std::vector<std::string> words(255, "x");
  words.push_back("-!T8");
  words.push_back("-!T9");
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  EXPECT_EQ(command_tokens(static_cast<int>(argv.size()), argv.data()).size(), 256u);
  EXPECT_EQ(handle_of(argv), 8);
}

TEST(WorkerExitCode, ResultsKeepTheirLowByteAndNoFailureReadsAsSuccess) {
  struct {
    int16_t result;
    int code;
  } cases[] = {{0, 0}, {33, 33}, {34, 34}, {48, 48}, {-2, 254}, {-1, 255}, {256, 255}, {0x1221, 0x21}};
  for (const auto& c : cases) EXPECT_EQ(exit_code(c.result), c.code) << c.result;
}

}  // namespace
