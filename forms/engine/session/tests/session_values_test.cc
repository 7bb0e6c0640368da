// Values a session works out: line pitches, job dates against Python's
// calendar, and the API timing lines read back with Python's datetime.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "forms/engine/session/job_date.h"
#include "forms/engine/session/session_start.h"
#include "forms/engine/session/timing_file.h"
#include "forms/engine/session/tests/session_fixture.h"

namespace engine_testing {
namespace {

// Returns all that the command prints, or an empty string when it cannot be started. The exit
// status is dropped, so callers must notice a failed script by its missing output.
std::string run(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  size_t count = 0;
  while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
  pclose(pipe);
  return output;
}

class SessionValues : public SessionTest {};

TEST_F(SessionValues, LinePitch) {
  struct Case { const char* lines; uint16_t pitch; };
  // 7200 / 6 is 1200, and 720 is the pitch without any setting. In the last case PRTDOT wins over
  // PRTLPI: 5 dots of 12 make 60, where 8 lines would give 900.
  for (const Case& c : {Case{"PRTLPI 6\n", 1200}, Case{"", 720}, Case{"PRTLPI 8\nPRTDOT 5\n", 60}}) {
    const intptr_t session = open_plain(c.lines);
    ASSERT_NE(session, -1);
    EXPECT_EQ(block(session)->line_pitch, c.pitch) << c.lines;
    EXPECT_EQ(close(session), 0);
  }
  // 7200 / 203 is cut to 35 before the multiplication by 10; multiplying first would give 354.
  EXPECT_EQ(formengine::line_pitch(10, 0, 203), 350);  // the quotient 7200 / 203 first
  EXPECT_EQ(formengine::line_pitch(10, 6, 600), 120);
}

TEST_F(SessionValues, FixedJobDatesAgainstPythonsCalendar) {
  const std::string table = run(
      "python3 -c '\n"
      "import calendar, datetime\n"
      "for y in (1899, 1900, 1901, 1988, 1989, 2000, 2024, 2099, 2100):\n"
      "  for m in range(0, 14):\n"
      "    for d in range(0, 33):\n"
      "      ok = 1900 <= y <= 2099 and 1 <= m <= 12 and 1 <= d <= calendar.monthrange(y, m)[1]\n"
      "      doy = datetime.date(y, m, d).timetuple().tm_yday if ok else 0\n"
      "      print(\"%04d%02d%02d %d %d\" % (y, m, d, ok, doy))\n"
      "'");
  std::istringstream lines(table);
  std::string digits;
  int valid = 0, day_of_year = 0, checked = 0;
  while (lines >> digits >> valid >> day_of_year) {
    formengine::JobDate date{};
    uint16_t ordinal = 0;
    ASSERT_EQ(formengine::fixed_job_date(digits.c_str(), &date, &ordinal), valid == 1) << digits;
    if (valid == 1) {
      EXPECT_EQ(ordinal, day_of_year) << digits;
    }
    ++checked;
  }
  // Guards against an empty or short table: had Python not run, the loop above would have passed
  // without checking a single date.
  EXPECT_EQ(checked, 9 * 14 * 33);
  formengine::JobDate date{};
  uint16_t ordinal = 0;
  // Seven digits, nine digits, a letter O among the digits, and nothing at all.
  for (const char* wrong : {"2000010", "200001011", "2000O101", ""}) EXPECT_FALSE(formengine::fixed_job_date(wrong, &date, &ordinal));
}

TEST_F(SessionValues, EraYears) {
  EXPECT_EQ(formengine::era_year(1989, 1, 7), 64);
  // The count restarts at 1 on 8 January 1989, within the calendar year. It simply runs on in
  // 2019: 2019 - 1988 = 31.
  EXPECT_EQ(formengine::era_year(1989, 1, 8), 1);
  EXPECT_EQ(formengine::era_year(1988, 12, 31), 63);
  EXPECT_EQ(formengine::era_year(2019, 5, 1), 31);
}

TEST_F(SessionValues, JobDateSetting) {
  EXPECT_EQ(formengine::job_date_setting("99.12.31"), "19991231");
  // Just the form with its dots is checked here, so 30 February passes; it is fixed_job_date that
  // refuses such a day.
  EXPECT_EQ(formengine::job_date_setting("2024.02.30"), "20240230");
  EXPECT_EQ(formengine::job_date_setting("20240229"), "");
  EXPECT_EQ(formengine::job_date_setting("2024-02-29"), "");
}

TEST_F(SessionValues, FixedDateTakesTheWriteDate) {
  testing_support::ScopedEnv date("@ZEV_JOBDATE", "2096.02.29");
  intptr_t session = open_plain("UNIQDATE Y\n");
  ASSERT_NE(session, -1);
  plain_write();
  ASSERT_EQ(ZelpWriteLib(session, &ctl_, data_), 0);
  EXPECT_EQ(block(session)->job_date.year, 2096);
  EXPECT_EQ(block(session)->job_date.month, 2);
  EXPECT_EQ(block(session)->job_date.day, 29);
  // 31 days of January and 29 of February.
  EXPECT_EQ(block(session)->fixed_day_of_year, 60);
  EXPECT_EQ(close(session), 0);
  // 2097 is no leap year. The open still succeeds, but with the fixed date switched off.
  testing_support::ScopedEnv wrong("@ZEV_JOBDATE", "2097.02.29");
  session = open_plain("UNIQDATE Y\n");
  ASSERT_NE(session, -1);
  EXPECT_EQ(block(session)->fixed_date_on, 0);
  EXPECT_EQ(close(session), 0);
}

TEST_F(SessionValues, TimingLineOfAnEntry) {
  // The second value, 36, is the era year, which the timing line leaves out. Elapsed time comes
  // from the last argument and not from the two dates, as the second check shows with 7 and the
  // same dates.
  const formengine::JobDate start{2024, 36, 3, 5, 9, 8, 7, 6};
  const formengine::JobDate end{2024, 36, 3, 5, 9, 8, 8, 240};
  EXPECT_EQ(formengine::timing_line("ZelpWriteLib", start, end, 1234),
            "ZelpWriteLib,2024/03/05 09:08:07:006,2024/03/05 09:08:08:240,1.234\n");
  EXPECT_EQ(formengine::timing_line("ZelpReadLib", start, end, 7), "ZelpReadLib,2024/03/05 09:08:07:006,"
                                                                   "2024/03/05 09:08:08:240,0.007\n");
}

TEST_F(SessionValues, TimingFileReadWithPythonsDatetime) {
  testing_support::ScopedEnv timing("ZELDTIME", "yes");
  const intptr_t session = open_plain();
  ASSERT_NE(session, -1);
  // Copied because the block is gone after the close, while the file is read later.
  const std::string file = block(session)->timing_file;
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(std::filesystem::path(file).filename().string().rfind("ZQT", 0), 0u);
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  plain_write();
  ASSERT_EQ(ZelpWriteLib(session, &ctl_, data_), 0);
  ASSERT_EQ(ZelpCancelLib(session, &ctl_), 0);
  ASSERT_EQ(close(session), 0);
  const std::string checked = run(
      "python3 -c '\n"
      "import datetime, re, sys\n"
      "for line in open(sys.argv[1]):\n"
      "  name, start, end, elapsed = line.rstrip(\"\\n\").split(\",\")\n"
      "  s = datetime.datetime.strptime(start, \"%Y/%m/%d %H:%M:%S:%f\")\n"
      "  e = datetime.datetime.strptime(end, \"%Y/%m/%d %H:%M:%S:%f\")\n"
      "  assert e >= s and re.fullmatch(r\"[0-9]+[.][0-9]{3}\", elapsed), line\n"
      "  print(name)\n"
      "' " + file);
  // A line that fails the script's assertion ends it before the name is printed, so this one
  // comparison covers the format, the times and the order of the calls.
  EXPECT_EQ(checked, "ZelpOpenLib\nZelpWriteLib\nZelpCancelLib\nZelpCloseLib\n");
}

TEST_F(SessionValues, TimingLinesAreNotWrittenThroughALink) {
  testing_support::ScopedEnv timing("ZELDTIME", "YES");
  const intptr_t session = open_plain();
  ASSERT_NE(session, -1);
  const std::string file = block(session)->timing_file;
  const std::string target = dir_.file("elsewhere");
  std::ofstream(target) << "kept\n";
  // The file is swapped for a link under the same name while the session is open. The write and
  // the close must still succeed: a timing line that cannot be written is dropped without a
  // status.
  std::filesystem::remove(file);
  std::filesystem::create_symlink(target, file);
  plain_write();
  ASSERT_EQ(ZelpWriteLib(session, &ctl_, data_), 0);
  ASSERT_EQ(close(session), 0);
  EXPECT_EQ(testing_support::read_file(target), "kept\n");
}

}  // namespace
}  // namespace engine_testing
