// The hook in child processes that make the runtime's calls: installation,
// tool starts for a U message and a real fault, the waits and the messages
// of failed starts, and Attach.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>

#include "diagnostics/faulthook/tests/hook_host.h"

namespace faulthook_test {
namespace {

using Settings = std::map<std::string, std::string>;

TEST(FaultHookInstallTest, SettingDecidesInstallationAndMessage) {
  HookHost host;
  const struct {
    const char* setting;
    const char* expected;
  } cases[] = {
      {"No", "INSTALLED size=0 thread=0 code=0 version= ini= program=\nREMOVED size=0 ini=\n"},
      {"ALLERR", "INSTALLED size=48 thread=1 code=0 version=V1.0 ini=/etc/app.ini program=MAINPGM\n"
                 "REMOVED size=0 ini=/etc/app.ini\n"},
      {"WHATERR,ZIVE", "INSTALLED size=48 thread=1 code=0 version=V1.0 ini=/etc/app.ini program=MAINPGM\n"
                       "REMOVED size=0 ini=/etc/app.ini\nMSG 771 @ZEV_JUSTINTIME_DEBUG\n"},
      {"ALLERR,NOSUCHTOOL", "INSTALLED size=48 thread=1 code=0 version=V1.0 ini=/etc/app.ini program=MAINPGM\n"
                            "REMOVED size=0 ini=/etc/app.ini\nMSG 771 @ZEV_JUSTINTIME_DEBUG\n"},
  };
  for (const auto& c : cases) {
    HostRun run = host.run({"install"}, {{"@ZEV_JUSTINTIME_DEBUG", c.setting}});
    // The message follows the installation; the host prints it at once.
    std::string output = run.output;
    if (auto at = output.find("MSG"); at != std::string::npos) {
      std::string message = output.substr(at, output.find('\n', at) - at + 1);
      output.erase(at, message.size());
      output += message;
    }
    EXPECT_EQ(output, c.expected) << c.setting;
  }
}

TEST(FaultHookStartTest, UMessageStartsTheToolThatAttachesAndGetsTheNotice) {
  HookHost host;
  host.register_probe("PROBE", "attach", 20000, 0, 0);
  HostRun run = host.run({"umessage", "3000"}, {{"@ZEV_JUSTINTIME_DEBUG", "CBLERR,PROBE"}, {"HOST_YMK", "1"}});
  // The tool got the code type in its own environment; this process's stays as it was.
  EXPECT_NE(run.output.find("RETURNED codetype=\n"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("MSG"), std::string::npos) << run.output;
  EXPECT_EQ(host.record(),
            "started attach codetype=YMK\nattached\nbreak-in\nnotice E9999999\n"
            "exports length=2015 address=401000\ndetached\n");
}

// A process started without standard input (a daemon's, a closed pipe's)
// still hands the tool an event of its own: the first descriptor free is 0,
// which the report program takes for none (an application with no response).
TEST(FaultHookStartTest, WithoutStandardInputTheToolStillGetsAnEventOfItsOwn) {
  HookHost host;
  host.register_probe("PROBE", "attach", 20000, 0, 0);
  HostRun run = host.run({"umessage", "3000"}, {{"@ZEV_JUSTINTIME_DEBUG", "CBLERR,PROBE"}}, true);
  EXPECT_EQ(host.record(),
            "started attach codetype=\nattached\nbreak-in\nnotice E9999999\n"
            "exports length=2015 address=401000\ndetached\n")
      << run.output;
}

TEST(FaultHookStartTest, NoticeCodeComesFromTheSettings) {
  HookHost host;
  host.register_probe("PROBE", "attach", 20000, 0, 0);
  HookHost::set_number(host.create("SOFTWARE\\Karnell\\COBOL\\JustinTimeDebug\\Local"), "InterfaceCode32",
                       0xE1234567);
  host.run({"umessage"}, {{"@ZEV_JUSTINTIME_DEBUG", "ALLERR,PROBE"}});
  EXPECT_NE(host.record().find("notice E1234567\n"), std::string::npos) << host.record();
}

TEST(FaultHookStartTest, SeverityBelowUOrApplicationErrorsOnlyStartNothing) {
  HookHost host;
  host.register_probe("PROBE", "attach", 20000, 0, 0);
  host.run({"smessage"}, {{"@ZEV_JUSTINTIME_DEBUG", "ALLERR,PROBE"}});
  host.run({"umessage"}, {{"@ZEV_JUSTINTIME_DEBUG", "APLERR,PROBE"}});
  EXPECT_EQ(host.record(), "");
}

TEST(FaultHookStartTest, NullWriteStartsTheToolThatSeesTheRepeatedFault) {
  HookHost host;
  host.register_probe("PROBE", "attach", 20000, 0, 0);
  HostRun run = host.run({"nullwrite"}, {{"@ZEV_JUSTINTIME_DEBUG", "APLERR,PROBE"}});
  ASSERT_TRUE(WIFSIGNALED(run.status)) << run.output;
  EXPECT_EQ(WTERMSIG(run.status), SIGSEGV);
  EXPECT_EQ(host.record(), "started attach codetype=\nattached\nbreak-in\nfault\nexports length=0 address=0\n");
}

TEST(FaultHookStartTest, NullWriteWithoutApplicationErrorsStartsNothing) {
  HookHost host;
  host.register_probe("PROBE", "attach", 20000, 0, 0);
  HostRun run = host.run({"nullwrite"}, {{"@ZEV_JUSTINTIME_DEBUG", "CBLERR,PROBE"}});
  ASSERT_TRUE(WIFSIGNALED(run.status));
  EXPECT_EQ(WTERMSIG(run.status), SIGSEGV);
  EXPECT_EQ(host.record(), "");
}

TEST(FaultHookStartTest, ToolsThatNeverAttach) {
  HookHost host;
  const struct {
    const char* mode;
    uint32_t response, interval, terminate;
    const char* messages;
  } cases[] = {
      {"silent", 100, 0, 0, "MSG 773\n"},  // no signal in the first wait
      {"silent", 50, 20, 60, ""},          // its time ran out
      {"exit", 50, 20, 5000, ""},          // ended by itself
      {"signal", 5000, 0, 0, ""},          // signalled without tracing
  };
  int number = 0;
  for (const auto& c : cases) {
    std::string tool = "PROBE" + std::to_string(++number);
    host.register_probe(tool, c.mode, c.response, c.interval, c.terminate);
    HostRun run = host.run({"umessage"}, {{"@ZEV_JUSTINTIME_DEBUG", "ALLERR," + tool}});
    std::string messages;
    for (size_t at = run.output.find("MSG"); at != std::string::npos; at = run.output.find("MSG", at + 1)) {
      messages += run.output.substr(at, run.output.find('\n', at) - at + 1);
    }
    EXPECT_EQ(messages, c.messages) << c.mode << c.interval;
    EXPECT_NE(run.output.find("RETURNED"), std::string::npos) << c.mode;
  }
}

TEST(FaultHookStartTest, MissingReportProgramIsAZiveErrorInTheUsersLanguage) {
  // A hook installed without the report program beside it; its own
  // libraries still come from the build.
  testing_support::TempDir lone;
  std::filesystem::copy_file(FAULTHOOK_LIBRARY, lone.file("libfaulthook.so"));
  std::string built = std::filesystem::path(FAULTHOOK_LIBRARY).parent_path().string();
  HookHost host;
  host.use_library(lone.file("libfaulthook.so"));
  HostRun english = host.run({"umessage"},
                             {{"@ZEV_JUSTINTIME_DEBUG", "ALLERR,ZIVE"}, {"LANG", "C"}, {"LD_LIBRARY_PATH", built}});
  EXPECT_NE(english.output.find("MSG 772 COBOL ERROR REPORT|ZIVE ERROR|COBOL Error Report could not work properly. "
                                "Set the environment variable @ZEV_JUSTINTIME_DEBUG=NO"),
            std::string::npos)
      << english.output;
  EXPECT_NE(english.output.find("API=execve, CODE=2\n"), std::string::npos) << english.output;
  HostRun japanese = host.run(
      {"umessage"}, {{"@ZEV_JUSTINTIME_DEBUG", "ALLERR"}, {"LANG", "ja_JP.UTF-8"}, {"LD_LIBRARY_PATH", built}});
  EXPECT_NE(japanese.output.find("MSG 772 COBOL ERROR REPORT|ZIVE ERROR|診断機能が正しく動作できませんでした"),
            std::string::npos)
      << japanese.output;
}

TEST(FaultHookStartTest, DebuggerFrontEndGetsItsCommandLineWithoutAShell) {
  HookHost host;
  std::string record = host.record_file() + ".dbgfront";
  HostRun run = host.run({"umessage"}, {{"@ZEV_JUSTINTIME_DEBUG", "ALLERR,test -x \"y z\" $(touch /tmp/no)"},
                                        {"DBGFRONT_RECORD", record}});
  EXPECT_EQ(run.output.find("MSG"), std::string::npos) << run.output;
  EXPECT_THAT(testing_support::read_file(record),
              testing::MatchesRegex("dbgfront\n-p\n[0-9]+\n-v\n[0-9]+\n-x\ny z\n\\$\\(touch\n/tmp/no\\)\n"
                                    ".*/fault_host\n"));
}

TEST(FaultHookAttachTest, AttachesOncePerProcess) {
  HookHost host;
  host.register_probe("PROBE", "attach", 20000, 0, 0, "AttachTool");
  HostRun run = host.run({"attach", "probe extra"}, {});
  EXPECT_EQ(run.output, "ATTACH 1\nATTACH 0\n");
  EXPECT_EQ(host.record(), "started attach codetype=\nattached\nbreak-in\n");
}

TEST(FaultHookAttachTest, UnknownToolIsReportedWithTheAttachOption) {
  HookHost host;
  HostRun run = host.run({"attach", "NOSUCH"}, {});
  EXPECT_EQ(run.output, "MSG 771 @ZEV_ATTACH_TOOL\nATTACH 0\nATTACH 0\n");
}

}  // namespace
}  // namespace faulthook_test
