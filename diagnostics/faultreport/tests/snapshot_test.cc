// The snapshot run against child programs: the failure reported once, the
// process ended as it would end without the report, the report file's
// place and rights; the section switch and the debug folders.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "diagnostics/faultreport/run/main_flow.h"
#include "diagnostics/faultreport/snapshot/output_info.h"
#include "diagnostics/faultreport/tests/attach_fixture.h"
#include "diagnostics/faultreport/tests/report_fixture.h"

namespace faultreport {
namespace {

using testing::TargetChild;

class SnapshotTest : public testing::ReportFixture {
 protected:
  // Runs the report program's flow in this process for the child that said
  // "ready <pid> <eventfd>"; the report files of the folder afterwards.
  std::vector<std::filesystem::path> run_for(TargetChild& child, const std::string& more = "") {
    std::string rest;
    uint32_t pid = child.ready(&rest);
    EXPECT_NE(pid, 0u);
    std::string line = "faultreport -p " + std::to_string(pid) + " -e " + rest + " -r \"" + dir_.file("out") + "\" " + more;
    std::filesystem::create_directory(dir_.file("out"));
    std::u16string wide(line.begin(), line.end());
    exit_code_ = run_fault_report(wide, program_steps());
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.file("out"))) files.push_back(entry.path());
    return files;
  }
  int32_t exit_code_ = -1000;
};

TEST_F(SnapshotTest, AnApplicationErrorIsReportedAndTheFaultEndsTheProcess) {
  TargetChild child({"parent", "fault", "event"});  // faults once the report program is there
  auto files = run_for(child, "-d NO");
  EXPECT_EQ(exit_code_, 0);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].extension(), ".log");
  EXPECT_EQ(files[0].filename().string().rfind("attach_target_", 0), 0u) << files[0];
  struct stat info {};
  ASSERT_EQ(stat(files[0].c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600);
  EXPECT_EQ(testing_support::read_file(files[0].string()).rfind("\xEF\xBB\xBF", 0), 0u);
  EXPECT_EQ(child.line(), "handler");
  EXPECT_EQ(child.line(), "exit " + std::to_string(128 + SIGSEGV));  // the parent sees the signal
  EXPECT_NE(boxes().find("APPLICATION ERROR"), std::string::npos);
  EXPECT_NE(boxes().find(files[0].string()), std::string::npos);
}

TEST_F(SnapshotTest, ACobolNoticeFollowedByTheEndGivesOneReport) {
  TargetChild child({"parent", "notice", "event"});
  child.close_input();  // the program ends after its notice
  auto files = run_for(child, "-d NO");
  EXPECT_EQ(exit_code_, 0);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(child.line(), "notice sent");
  EXPECT_EQ(child.line(), "exit 0");
  EXPECT_NE(boxes().find("COBOL RUN-TIME MESSAGE"), std::string::npos);
  EXPECT_NE(boxes().find("JMP0015I-U CANNOT CALL PROGRAM 'NOPE'."), std::string::npos);
  EXPECT_EQ(boxes().find("APPLICATION ERROR"), std::string::npos);
}

TEST_F(SnapshotTest, AProcessEndingBeforeTheAttachEndsTheRunWithItsMessage) {
  TargetChild child({"fault"});
  std::string rest;
  uint32_t pid = child.ready(&rest);
  kill(static_cast<pid_t>(pid), SIGKILL);
  child.exit_code();
  std::string line = "faultreport -p " + std::to_string(pid) + " -e " + rest;
  EXPECT_EQ(static_cast<uint8_t>(run_fault_report(std::u16string(line.begin(), line.end()), program_steps())), 251);
  bool ended = boxes().find("QTW0007I-U") != std::string::npos || boxes().find("QTW0006I-U") != std::string::npos;
  EXPECT_TRUE(ended) << boxes();
}

TEST(OutputInfoTest, SwitchesByEvenPositionsAndShortValuesKeepTheRestOn) {
  struct Case {
    const char* value;
    const char* expected;  // '1' on, '0' off, for the ten sections
  } cases[] = {
      {"1 1 1 1 1 1 1 1 1 1", "1111111111"},
      {"0 0", "0011111111"},
      {"1 0 1 0 1 0 1 0 1 0", "1010101010"},
      {"", "1111111111"},
      {"x 1 2 1", "0101111111"},
      {"0101010101", "0000011111"},  // the odd characters are never read
  };
  for (const Case& c : cases) {
    SectionSwitches switches = parse_output_info(c.value);
    std::string got;
    for (bool on : switches) got += on ? '1' : '0';
    EXPECT_EQ(got, c.expected) << c.value;
  }
}

TEST(OutputInfoTest, DebugFoldersSplitOutsideQuotes) {
  using namespace std::string_literals;
  struct Case {
    std::string block;
    std::vector<std::string> folders;
  } cases[] = {
      {"A=1\0@snap_dbginflib= \"/x;y\" ;\t/z ;;\0\0"s, {"/x;y", "/z"}},
      {"@SNAP_DBGINFLIB=\0\0"s, {}},
      {"A=1\0\0"s, {}},
      {"SNAP_DBGINFLIB=/no\0\0"s, {}},
      {"@SNAP_DBGINFLIB=/a\0@SNAP_DBGINFLIB=/b\0\0"s, {"/a"}},
  };
  for (const Case& c : cases) EXPECT_EQ(dbginf_folders(c.block), c.folders) << c.block;
}

}  // namespace
}  // namespace faultreport
