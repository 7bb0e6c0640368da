// The report area, the names and folders of the report and the dump, and
// the report file as it lands on disk.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "diagnostics/faultreport/notice/fatal_error.h"
#include "diagnostics/faultreport/report/report_area.h"
#include "diagnostics/faultreport/report/report_file.h"
#include "diagnostics/faultreport/report/report_names.h"
#include "diagnostics/faultreport/report/report_text.h"
#include "diagnostics/faultreport/tests/report_fixture.h"

namespace faultreport {
namespace {

class ReportFileTest : public testing::ReportFixture {
 protected:
  ReportFileTest() {
    state_.application_folder = dir_.file("app") + "/";
    state_.application_file_name = "PAYROLL.EXE";
    state_.process_id = 0x1A4;
    state_.start_time = {2024, 3, 2, 5, 9, 7, 2, 0};
    std::filesystem::create_directories(dir_.file("app/reports"));
    std::filesystem::create_directories(dir_.file("default"));
    set_text("DumpFolder", dir_.file("default"));
  }
  ~ReportFileTest() override { close_report(); }
};

TEST_F(ReportFileTest, AreaOfTheReserveSizeDropsWhatDoesNotFit) {
  set_number("ReserveSize", 5000);
  open_report();
  ASSERT_NE(state_.area, nullptr);
  EXPECT_EQ(state_.area->reserved(), 8192u);
  EXPECT_EQ(state_.area->capacity(), 8172u);
  size_t used = take_report().size();  // the mark and the title
  std::string big(8172 - used + 1, 'x');
  EXPECT_EQ(append_report_text("%s", big.c_str()), 1);
  EXPECT_EQ(take_report().size(), used);  // dropped whole, no error
  std::string fits(8172 - used, 'y');
  EXPECT_EQ(append_report_text("%s", fits.c_str()), 1);
  EXPECT_EQ(take_report().size(), 8172u);
}

TEST_F(ReportFileTest, OddReserveSizes) {
  struct Case {
    uint32_t reserve;
    size_t reserved;
  };
  for (const Case& c : {Case{1, 4096}, Case{4097, 8192}, Case{0xFFFFFFFF, 0xFFFFF000}}) {
    set_number("ReserveSize", c.reserve);
    open_report();
    EXPECT_EQ(state_.area->reserved(), c.reserved) << c.reserve;
    std::string fill(c.reserved - 20 - take_report().size(), 'f');
    if (c.reserved < 100000) {
      EXPECT_EQ(append_report_text("%s", fill.c_str()), 1);
    }
    close_report();
  }
  set_text("ReserveSize", "5000");  // not a number: the default
  open_report();
  EXPECT_EQ(state_.area->reserved(), 0xA00000u);
}

TEST_F(ReportFileTest, DefaultReservationAndFailedCommits) {
  {
    testing_support::ScopedEnv refuse("COBPLAT_FAULT", "range_commit");
    EXPECT_THROW(open_report(), FatalRunEnd);
    EXPECT_NE(boxes().find("|error|topmost|QTW0005I-U THE ERROR OCCURRED IN THE COBOL ERROR REPORT. "
                           "'SYSTEM ERROR=0x0000000C(Cannot allocate memory)'"),
              std::string::npos);
  }
  open_report();
  EXPECT_EQ(state_.area->reserved(), 0xA00000u);
  std::string beyond(9000, 'p');  // past the two pages committed at first
  {
    testing_support::ScopedEnv refuse("COBPLAT_FAULT", "range_commit");
    EXPECT_EQ(append_report_text("%s", beyond.c_str()), 0);
    EXPECT_EQ(state_.append_error, 12u);
  }
  EXPECT_EQ(append_report_text("%s", beyond.c_str()), 1);
  EXPECT_EQ(take_report().substr(take_report().size() - 9000), beyond);
}

TEST_F(ReportFileTest, NamesFromTheApplicationOrTheGivenFile) {
  make_report_names();
  EXPECT_EQ(state_.report_file_name, "PAYROLL_1A4_20240305-090702.log");
  EXPECT_EQ(state_.dump_file_name, "PAYROLL_1A4_20240305-090702_faultlauncher.dmp");
  state_.report_file_name = "ERR.TXT";
  make_report_names();
  EXPECT_EQ(state_.report_file_name, "ERR.TXT");
  EXPECT_EQ(state_.dump_file_name, "ERR_faultlauncher.dmp");
  state_.report_file_name = "NODOT";
  make_report_names();
  EXPECT_EQ(state_.dump_file_name, "NODOT_faultlauncher.dmp");
}

TEST_F(ReportFileTest, FoldersRelativeMissingAndDefault) {
  struct Case {
    std::string report_option, dump_option, report_folder, dump_folder;
  };
  const Case cases[] = {
      {"reports", "", dir_.file("app/reports"), dir_.file("default")},
      {"../app/./reports", "reports", dir_.file("app/reports"), dir_.file("app/reports")},
      {"no-such-folder", dir_.file("app"), dir_.file("default"), dir_.file("app")},
  };
  for (const Case& c : cases) {
    state_.report_folder = c.report_option;
    state_.dump_folder = c.dump_option;
    choose_output_folders();
    EXPECT_EQ(state_.report_folder, c.report_folder) << c.report_option;
    EXPECT_EQ(state_.dump_folder, c.dump_folder) << c.dump_option;
  }
  // In the no-response mode -r is relative to the current folder.
  std::string previous = std::filesystem::current_path();
  std::filesystem::current_path(dir_.file("app"));
  state_.no_response_mode = true;
  state_.report_folder = "reports";
  choose_output_folders();
  std::filesystem::current_path(previous);
  EXPECT_EQ(state_.report_folder, dir_.file("app/reports"));
  state_.no_response_mode = false;
  // Without "DumpFolder" the default is the user's state folder, made on
  // first use for its owner alone.
  platform::os::delete_value(program_key(), "DumpFolder");
  choose_output_folders();
  EXPECT_EQ(state_.default_folder, dir_.file("state") + "/quorvane/faultreports");
  struct stat made {};
  ASSERT_EQ(stat(state_.default_folder.c_str(), &made), 0);
  EXPECT_EQ(made.st_mode & 0777, 0700u);
  {
    testing_support::ScopedEnv no_state("XDG_STATE_HOME", "relative/state");
    testing_support::ScopedEnv home("HOME", dir_.file("home").c_str());
    EXPECT_EQ(default_report_folder(), dir_.file("home") + "/.local/state/quorvane/faultreports");
  }
  // A "DumpFolder" that does not exist yet is made the same way.
  set_text("DumpFolder", dir_.file("configured/reports"));
  state_.report_folder = "";
  choose_output_folders();
  EXPECT_EQ(state_.report_folder, dir_.file("configured/reports"));
  ASSERT_EQ(stat(dir_.file("configured").c_str(), &made), 0);
  EXPECT_EQ(made.st_mode & 0777, 0700u);
  set_text("DumpFolder", "");
  state_.report_folder = "";
  choose_output_folders();
  EXPECT_EQ(state_.report_folder, "");
}

TEST_F(ReportFileTest, FileIsUtf8WithMarkAndCrLfReadBackByPython) {
  state_.report_folder = dir_.file("app/reports");
  make_report_names();
  open_report();
  append_report_wide(u"  Program : %s\r\n", u"給与計算");
  append_report_text("  Code : %08X\r\n", 0xC0000005u);
  uint32_t error = 0;
  ASSERT_TRUE(write_report_file(&error));
  std::string path = dir_.file("app/reports/PAYROLL_1A4_20240305-090702.log");
  std::string check =
      "import sys; b = open(sys.argv[1], 'rb').read(); "
      "assert b.startswith(b'\\xef\\xbb\\xbf'), 'mark'; t = b[3:].decode('utf-8'); "
      "assert t.startswith('Quorvane COBOL ERROR REPORT\\r\\n\\r\\n'), 'title'; "
      "assert '\\n' not in t.replace('\\r\\n', ''), 'bare LF'; assert '給与計算' in t; print('ok')";
  EXPECT_EQ(platform::os::run_detached_and_wait("/usr/bin/python3", {"-c", check, path}), 0);
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(ReportFileTest, OlderFileAndPlantedLinkAreReplacedNotWrittenThrough) {
  state_.report_folder = dir_.file("app/reports");
  state_.report_file_name = "ERR.TXT";
  std::string victim = dir_.file("victim");
  { std::ofstream(victim) << "precious"; }
  ASSERT_EQ(symlink(victim.c_str(), dir_.file("app/reports/ERR.TXT").c_str()), 0);
  open_report();
  uint32_t error = 0;
  ASSERT_TRUE(write_report_file(&error));
  EXPECT_EQ(testing_support::read_file(victim), "precious");
  EXPECT_FALSE(std::filesystem::is_symlink(dir_.file("app/reports/ERR.TXT")));

  { std::ofstream(dir_.file("app/reports/ERR.TXT")) << std::string(10000, 'o'); }
  ASSERT_TRUE(write_report_file(&error));
  EXPECT_EQ(testing_support::read_file(dir_.file("app/reports/ERR.TXT")), std::string(take_report()));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.file("app/reports")), {}), 1);
}

TEST_F(ReportFileTest, FallsBackToTheDefaultFolderOnceThenReportsTheError) {
  state_.report_folder = dir_.file("app/gone");
  state_.default_folder = dir_.file("default");
  state_.report_file_name = "ERR.TXT";
  open_report();
  uint32_t error = 0;
  EXPECT_TRUE(write_report_file(&error));  // the chosen folder went away meanwhile
  EXPECT_EQ(state_.report_folder, dir_.file("default"));
  EXPECT_TRUE(std::filesystem::exists(dir_.file("default/ERR.TXT")));

  state_.report_folder = dir_.file("app/gone");
  state_.default_folder = dir_.file("also-gone");
  EXPECT_FALSE(write_report_file(&error));
  EXPECT_EQ(error, 2u);
  state_.report_folder = "";
  EXPECT_FALSE(write_report_file(&error));
  EXPECT_EQ(error, 2u);
}

}  // namespace
}  // namespace faultreport
