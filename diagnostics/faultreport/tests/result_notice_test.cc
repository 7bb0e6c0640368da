// The result of a run: its message by outcome, the channels and their
// fall-backs, and the fatal path.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "diagnostics/faultreport/notice/fatal_error.h"
#include "diagnostics/faultreport/notice/result_notice.h"
#include "diagnostics/faultreport/run/main_flow.h"
#include "diagnostics/faultreport/support/text_conversion.h"
#include "diagnostics/faultreport/tests/report_fixture.h"
#include "testing/rsyslog_receiver.h"

namespace faultreport {
namespace {

class ResultNoticeTest : public testing::ReportFixture {
 protected:
  ResultNoticeTest() : answer_("COBPLAT_MSGBOX_ANSWER", "NO") {
    state_.major_version = 6;
    state_.minor_version = 1;
    state_.process_id = 0x1A4;
    state_.application_folder = "/srv/pay/";
    state_.application_file_name = "PAYROLL";
    state_.failure_kind = FailureKind::kApplicationError;
    state_.failure_text = "SIGSEGV";
    state_.start_time = {2024, 3, 2, 5, 9, 7, 2, 0};
    state_.report_folder = "/srv/reports";
    state_.report_file_name = "PAYROLL_1A4_20240305-090702.log";
    state_.dump_folder = "/srv/dumps";
    state_.dump_file_name = "PAYROLL_1A4_20240305-090702_faultlauncher.dmp";
  }
  testing_support::ScopedEnv answer_;
};

TEST_F(ResultNoticeTest, TenIdentifiersByOutcome) {
  struct Case {
    bool report, planned, dump, undeleted;
    uint32_t id;
    const char* type;
  };
  const Case cases[] = {
      {true, false, false, false, 0x4000000F, "information"}, {false, false, false, false, 0x80000010, "warning"},
      {true, true, true, false, 0x40000001, "information"},   {true, true, true, true, 0x40000011, "information"},
      {true, true, false, false, 0x8000000D, "warning"},      {true, true, false, true, 0x80000013, "warning"},
      {false, true, false, false, 0x80000002, "warning"},     {false, true, false, true, 0x80000012, "warning"},
      {false, true, true, false, 0x8000000E, "warning"},      {false, true, true, true, 0x80000014, "warning"},
  };
  state_.event_log = true;
  size_t line = 0;
  for (const Case& c : cases) {
    state_.failure_kind = c.planned ? FailureKind::kApplicationError : FailureKind::kCobolMessage;
    state_.dump_delete_failed = c.undeleted;
    state_.undeleted_dump = c.undeleted ? "/srv/dumps/OLD_faultlauncher.dmp" : "";
    notify_result({c.report, 2, c.dump, 28});
    std::string expected = std::string("Quorvane ZIVE|") + c.type + "|0|" + std::to_string(c.id) + "|";
    std::vector<std::string> lines = event_lines();
    ASSERT_LT(line, lines.size());
    EXPECT_EQ(lines[line].rfind(expected, 0), 0u) << lines[line];
    // 5 inserts without a dump, 6 with one, 7 with the undeleted file.
    size_t strings = 1 + std::count(lines[line].begin(), lines[line].end(), ';');
    EXPECT_EQ(strings, !c.planned ? 5u : c.undeleted ? 7u : 6u) << std::hex << c.id;
    ++line;
  }
  EXPECT_EQ(boxes(), "");  // logged, so no box
}

TEST_F(ResultNoticeTest, EnglishAndJapaneseTexts) {
  notify_result({true, 0, false, 28});
  std::string english = boxes();
  EXPECT_NE(english.find("COBOL ERROR REPORT|warning|topmost|QTW0013I-W THE ERROR OCCURRED IN '/srv/pay/PAYROLL'."
                         "\r\n'03/05/2024(09:07:02)'.\r\n'APPLICATION ERROR'.\r\n'SIGSEGV'. \r\n\r\nREPORT FILE:\r\n"
                         "'/srv/reports/PAYROLL_1A4_20240305-090702.log'\r\n\r\nTHE OUTPUT TO DUMP FILE FAILED:\r\n"
                         "'PATH=/srv/dumps/PAYROLL_1A4_20240305-090702_faultlauncher.dmp\nSYSTEM ERROR=0x0000001C("
                         "No space left on device)'\r\n\r\nDo you want to open the report file now?\r\n"),
            std::string::npos)
      << english;

  state_.language = kLanguageJapanese;
  state_.title = "Quorvane 診断機能";
  state_.dump_delete_failed = true;
  state_.undeleted_dump = "/srv/dumps/OLD_faultlauncher.dmp";
  state_.failure_kind = FailureKind::kCobolMessage;
  state_.dump_mode = DumpMode::kAll;
  notify_result({false, 13, true, 0});
  std::string japanese = boxes().substr(english.size());
  EXPECT_NE(japanese.find("Quorvane 診断機能|information|topmost|QTW0014I-W '/srv/pay/PAYROLL'でエラーが発生しました．"
                          "\r\n'2024/03/05(09:07:02)'.\r\n'COBOL RUN-TIME MESSAGE'.\r\n'SIGSEGV'.\r\n\r\n"
                          "レポートファイルの出力に失敗しました：\r\n'PATH=/srv/reports/"),
            std::string::npos)
      << japanese;
  EXPECT_NE(japanese.find("\r\nダンプファイル：\r\n'/srv/dumps/PAYROLL_1A4_20240305-090702_faultlauncher.dmp'\r\n\r\n"
                          "*** ダンプファイル(/srv/dumps/OLD_faultlauncher.dmp)の削除に失敗しました.\r\n"),
            std::string::npos);
}

// In a batch job there is no desktop and no answer set: the result is
// shown (on standard error) with the report's path, and nothing is asked.
TEST_F(ResultNoticeTest, NobodyToAnswerGetsTheResultWithoutTheQuestion) {
  testing_support::ScopedEnv unanswered("COBPLAT_MSGBOX_ANSWER", nullptr);
  testing_support::ScopedEnv unlisted("COBPLAT_MSGBOX_ANSWERS", nullptr);
  notify_result({true, 0, true, 0});
  std::string shown = boxes();
  EXPECT_NE(shown.find("|warning|topmost|QTW0001I-I"), std::string::npos) << shown;
  EXPECT_NE(shown.find("'/srv/reports/PAYROLL_1A4_20240305-090702.log'"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Do you want to open"), std::string::npos) << shown;
}

TEST_F(ResultNoticeTest, YesOpensTheReportWithItsDefaultProgram) {
  std::filesystem::create_directories(dir_.file("bin"));
  std::string opener = dir_.file("bin/xdg-open");
  { std::ofstream(opener) << "#!/bin/sh\nprintf '[%s]' \"$@\" > '" << dir_.file("opened") << "'\n"; }
  chmod(opener.c_str(), 0755);
  testing_support::ScopedEnv path("PATH", (dir_.file("bin") + ":/usr/bin:/bin").c_str());
  testing_support::ScopedEnv yes("COBPLAT_MSGBOX_ANSWER", "YES");
  state_.report_folder = "/srv/my reports";
  notify_result({true, 0, true, 0});
  EXPECT_EQ(testing_support::read_file(dir_.file("opened")), "[/srv/my reports/PAYROLL_1A4_20240305-090702.log]");
}

TEST_F(ResultNoticeTest, NoDumpIsPlannedOnAFiveZeroSystem) {
  state_.major_version = 5;
  state_.minor_version = 0;
  state_.dump_mode = DumpMode::kAll;
  state_.event_log = true;
  notify_result({true, 0, false, 0});
  EXPECT_EQ(event_lines()[0].rfind("Quorvane ZIVE|information|0|" + std::to_string(0x4000000F), 0), 0u);
}

TEST_F(ResultNoticeTest, UnreachableComputerGetsTheWarningFirst) {
  state_.event_log = true;
  state_.event_log_computer = "\\\\far-away-host";
  notify_result({true, 0, true, 0});
  ASSERT_EQ(event_lines().size(), 2u);
  EXPECT_EQ(event_lines()[0], "Quorvane ZIVE|warning|0|" + std::to_string(0x80000004) + "|far-away-host;EVENT LOG|");
  EXPECT_EQ(event_lines()[1].rfind("Quorvane ZIVE|information|0|" + std::to_string(0x40000001), 0), 0u);
}

TEST_F(ResultNoticeTest, AnotherComputersSyslogGetsTheEventAndNoWarning) {
  testing_support::RsyslogReceiver receiver;
  ASSERT_TRUE(receiver.ready());
  testing_support::ScopedEnv port("COBPLAT_EVENTLOG_PORT", std::to_string(receiver.tcp_port()).c_str());
  testing_support::ScopedEnv protocol("COBPLAT_EVENTLOG_PROTOCOL", "tcp");
  state_.event_log = true;
  state_.event_log_computer = "\\\\127.0.0.1";
  notify_result({true, 0, true, 0});
  std::vector<std::string> lines = receiver.lines(1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("|Quorvane_ZIVE|" + std::to_string(0x40000001) + "|[event@32473 source=\"Quorvane ZIVE\" "
                          "type=\"information\""),
            std::string::npos)
      << lines[0];
  EXPECT_TRUE(event_lines().empty());
}

TEST_F(ResultNoticeTest, OutputMessageBoxZeroLeavesOnlyTheLogAndTheFailedLogsBox) {
  set_number("OutputMessageBox", 0);
  state_.event_log = true;
  notify_result({true, 0, true, 0});
  EXPECT_EQ(event_lines().size(), 1u);
  EXPECT_EQ(boxes(), "");

  // "OutputMessageBox" 0 suppresses the result box even when logging fails...
  testing_support::ScopedEnv broken_log("COBPLAT_FAULT", "event_source");
  notify_result({true, 0, true, 0});
  EXPECT_EQ(boxes(), "");
  // ...and with it on, a failed log brings the box.
  set_number("OutputMessageBox", 1);
  notify_result({true, 0, true, 0});
  EXPECT_NE(boxes().find("QTW0001I-I THE ERROR OCCURRED IN"), std::string::npos);
}

TEST_F(ResultNoticeTest, MessengerFallsBackToTheBox) {
  state_.platform = 1;
  state_.major_version = 5;
  state_.minor_version = 1;
  state_.messenger = true;
  state_.messenger_computer = "operator-pc";
  notify_result({true, 0, true, 0});
  notify_result({true, 0, true, 0});  // a second notice tries the library anew
  std::string shown = boxes();
  size_t first = shown.find("QTW0001I-I THE ERROR OCCURRED IN");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(shown.find("QTW0001I-I THE ERROR OCCURRED IN", first + 1), std::string::npos);
}

TEST_F(ResultNoticeTest, NoResponseAndWatchResults) {
  state_.no_response_mode = true;
  notify_result({true, 0, false, 0});
  notify_result({false, 13, false, 0});
  state_.no_response_mode = false;
  state_.watch_mode = true;
  notify_result({false, 2, false, 0});
  std::string shown = boxes();
  EXPECT_NE(shown.find("|warning|topmost|QTW0008I-I DIAGNOSED AN APPLICATION WITH NO RESPONSE.\r\n\r\nREPORT FILE:\r\n"
                       "'/srv/reports/PAYROLL_1A4_20240305-090702.log'\r\n\r\nDo you want"),
            std::string::npos);
  EXPECT_NE(shown.find("|information|topmost|QTW0009I-E DIAGNOSED AN APPLICATION WITH NO RESPONSE, BUT FAILED TO "
                       "OUTPUT A REPORT FILE.\r\n'SYSTEM ERROR=0x0000000D(Permission denied)'\r\n"),
            std::string::npos);
  EXPECT_NE(shown.find("QTW0011I-E WATCHED THE WRITING OF AN AREA, BUT FAILED TO OUTPUT A REPORT FILE.\r\n"
                       "'SYSTEM ERROR=0x00000002(No such file or directory)'"),
            std::string::npos);
}

// Snapshot steps that end the run as the later steps do.
SnapshotOutcome internal_error() { fatal_internal_error(1001); }
SnapshotOutcome system_error() { fatal_system_error(12); }
void nothing_to_do() {}

TEST_F(ResultNoticeTest, FatalPathEndsWithTheStateExitCode) {
  EXPECT_EQ(static_cast<uint8_t>(run_fault_report(u"faultreport -p 9 -e 1", {&internal_error, &nothing_to_do, &nothing_to_do})),
            255);
  EXPECT_NE(boxes().find("|error|topmost|QTW0005I-U THE ERROR OCCURRED IN THE COBOL ERROR REPORT. 'INTERNAL "
                         "ERROR=1001'"),
            std::string::npos);
  EXPECT_EQ(run_fault_report(u"faultreport -p 9 -e 1", {&system_error, &nothing_to_do, &nothing_to_do}), 0);
  EXPECT_NE(boxes().find("'SYSTEM ERROR=0x0000000C(Cannot allocate memory)'"), std::string::npos);

  // With the event log, the fatal message is logged as an error and no box appears.
  std::string before = boxes();
  run_fault_report(u"faultreport -p 9 -e 1 -l", {&internal_error, &nothing_to_do, &nothing_to_do});
  EXPECT_EQ(boxes(), before);
  EXPECT_EQ(event_lines().back(), "Quorvane ZIVE|error|0|" + std::to_string(0xC0000005) + "|INTERNAL ERROR=1001|");
}

TEST_F(ResultNoticeTest, ProgramExitCodesAndOutOfMemory) {
  EXPECT_EQ(run_program(""), 0);
  EXPECT_EQ(run_program("-p 77 -e 3"), 251);  // the attach failed: -5
  EXPECT_NE(boxes().find("|error|topmost|QTW0006I-U FAILED TO ATTACH TO THE PROCESS: "), std::string::npos);

  testing_support::ScopedEnv no_memory("COBPLAT_FAULT", "heap_allocate");
  EXPECT_EQ(run_program("-p 77 -e 3"), 0);
  EXPECT_NE(boxes().find("|error|topmost|QTW0005I-U THE ERROR OCCURRED IN THE COBOL ERROR REPORT. 'OUT-MEMORY'"),
            std::string::npos);
}

TEST_F(ResultNoticeTest, JapaneseLocaleChoosesJapanese) {
  testing_support::ScopedEnv japanese("LANG", "ja_JP.UTF-8");
  run_program("-p 77 -e 3 -q");
  EXPECT_NE(boxes().find("Quorvane 診断機能|information|topmost|QTW0003I-W 診断機能の起動パラメータの指定に誤りがあります． "
                         "'-q'\r\n"),
            std::string::npos);
  EXPECT_NE(boxes().find("QTW0006I-U プロセスへのアタッチに失敗しました："), std::string::npos);
}

}  // namespace
}  // namespace faultreport
