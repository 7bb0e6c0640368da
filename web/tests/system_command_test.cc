// WBSUB_SYSTEM on the three libraries: the command runs through the shell
// and is waited for; its exit code is not the entry's; it never writes into
// the response nor sees the server's descriptors.
#include <gtest/gtest.h>

#include <filesystem>

#include "web/tests/web_harness.h"

namespace {

using namespace web_testing;

class SystemCommandTest : public testing::TestWithParam<Form> {
 protected:
  // Runs `command` as the program's command line; the entry's result.
  int32_t run(const std::string& command, int32_t* code) {
    WebLibrary library(GetParam());
    WBSUB_WORK_AREA work{};
    work.WBSUB_SERVER_CONTEXT = server_.context();
    int32_t result = 0;
    as_program([&] {
      ASSERT_EQ(library.init(&work), 0);
      std::memset(work.WBSUB_COMMAND, ' ', sizeof work.WBSUB_COMMAND);
      std::memcpy(work.WBSUB_COMMAND, command.data(), std::min(command.size(), sizeof work.WBSUB_COMMAND));
      result = library.system(&work);
      *code = work.WBSUB_RESULT;
      ASSERT_EQ(library.free(&work), 0);
    });
    return result;
  }
  Server server_{GetParam()};
  testing_support::TempDir folder_;
};

TEST_P(SystemCommandTest, ResultsOfTheEntry) {
  struct Case {
    std::string command;
    int32_t result, code;
  } cases[] = {
      {"", -1, 5001},                 // all blanks
      {std::string("\0x", 2), -1, 5001},
      {"exit 3", 0, 0},               // the command's own exit code is not returned
      {"true", 0, 0},
      {"echo \x81", -1, 5000},        // a lead byte without its trail: no command line
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command.substr(0, 20));
    int32_t code = -1;
    EXPECT_EQ(run(c.command, &code), c.result);
    EXPECT_EQ(code, c.code);
  }
}

TEST_P(SystemCommandTest, CommandRunsAndIsTracedAndWaitedFor) {
  TraceLog log(GetParam(), "3");
  std::string marker = folder_.file("ran");
  int32_t code = -1;
  ASSERT_EQ(run("sleep 0.1; echo done > " + marker, &code), 0);
  EXPECT_TRUE(std::filesystem::exists(marker)) << "waited for";
  auto lines = log.texts();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "03 Specified system command is \"sleep 0.1; echo done > " + marker + "\""),
            lines.end());
}

TEST_P(SystemCommandTest, CommandNeverWritesIntoTheResponseNorInheritsDescriptors) {
  std::string listing = folder_.file("fds");
  int32_t code = -1;
  ASSERT_EQ(run("echo leaked; echo leaked >&2; ls /proc/self/fd > " + listing, &code), 0);
  EXPECT_EQ(server_.written(), default_header(GetParam())) << "standard output is the null device";
  std::ifstream in(listing);
  std::vector<std::string> descriptors;
  for (std::string fd; in >> fd;) descriptors.push_back(fd);
  // 0 to 2, and the one ls opens to read the folder.
  EXPECT_EQ(descriptors, (std::vector<std::string>{"0", "1", "2", "3"}));
}

TEST_P(SystemCommandTest, ComSpecIsNotTheInterpreter) {
  std::string script = folder_.file("interpreter");
  std::string marker = folder_.file("used");
  { std::ofstream(script) << "#!/bin/sh\ntouch " << marker << "\n"; }
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  testing_support::ScopedEnv comspec("ComSpec", script.c_str());
  int32_t code = -1;
  ASSERT_EQ(run("true", &code), 0);
  EXPECT_FALSE(std::filesystem::exists(marker));
}

INSTANTIATE_TEST_SUITE_P(Bindings, SystemCommandTest, testing::Values(Form::kIsapi, Form::kNsapi, Form::kCgi),
                         [](const testing::TestParamInfo<Form>& info) { return name_of(info.param); });

}  // namespace
