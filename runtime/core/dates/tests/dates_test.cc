/*
 * Exercises the date digits at two levels: date_digits and the calendar functions directly with
 * fixed clocks, and the job date through the fixture's pcb_. In the second group a setting goes
 * into the environment, QTR1GJDT turns it into the eight digits at pcb_->job_date, and QTR2DATE
 * copies digits into an item. That pointer is shared state, so the tests set it back to null
 * around their cases. Malformed settings end the process and are therefore run as death tests.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "runtime/core/dates/calendar.h"
#include "runtime/core/dates/date_sources.h"
#include "runtime/core/tests/core_test_fixture.h"
#include "testing/scoped_env.h"

namespace {

using platform::os::LocalTime;
using testing_support::ScopedEnv;

// The third field can stay 0 because date_digits works the weekday out from year, month and day.
LocalTime at(uint16_t year, uint16_t month, uint16_t day, uint16_t hour = 0, uint16_t minute = 0,
             uint16_t second = 0, uint16_t milliseconds = 0) {
  return LocalTime{year, month, 0, day, hour, minute, second, milliseconds};
}

TEST(DateSourcesTest, FormsOfTheLocalDateAndTime) {
  LocalTime now = at(2024, 12, 31, 9, 5, 7, 123);
  EXPECT_EQ(runcore::date_digits(DATE_REQUEST_DATE, now, nullptr), "241231");
  EXPECT_EQ(runcore::date_digits(DATE_REQUEST_DAY, now, nullptr), "24366") << "a leap year's last day";
  // TIME ends in hundredths of a second: 123 milliseconds / 10 gives 12.
  EXPECT_EQ(runcore::date_digits(DATE_REQUEST_TIME, now, nullptr), "09050712");
  EXPECT_EQ(runcore::date_digits(DATE_REQUEST_DAY_OF_WEEK, now, nullptr), "2") << "a Tuesday";
  EXPECT_EQ(runcore::date_digits(DATE_REQUEST_DAY, at(2100, 12, 31), nullptr), "00365") << "2100 is no leap year";
  // 0x01 selects no form; QTR2DATE turns this empty result into the abnormal end 9999.
  EXPECT_EQ(runcore::date_digits(0x01, now, nullptr), "");
  // The job date serves DATE only.
  EXPECT_EQ(runcore::date_digits(DATE_REQUEST_DATE, now, "19991231"), "991231");
  EXPECT_EQ(runcore::date_digits(DATE_REQUEST_DAY, now, "19991231"), "24366");
  EXPECT_EQ(runcore::date_digits(DATE_REQUEST_DATE | DATE_REQUEST_TIME, now, nullptr), "241231") << "DATE first";
}

// Day of the year and day of the week against Python's datetime for dates
// spread over 1900-2099, with every year's last day and 1 March.
TEST(DateSourcesTest, DayOfYearAndWeekAgreeWithPythonFrom1900To2099) {
  const char* script =
      "import datetime\n"
      "d = datetime.date(1900, 1, 1)\n"
      "days = set()\n"
      "while d.year < 2100:\n"
      "    days.add(d); d += datetime.timedelta(days=11)\n"
      "for y in range(1900, 2100):\n"
      "    days.add(datetime.date(y, 12, 31)); days.add(datetime.date(y, 3, 1))\n"
      "for d in sorted(days):\n"
      "    print(d.year, d.month, d.day, d.timetuple().tm_yday, d.isoweekday())\n";
  // The shell receives the script between single quotes, so the script itself must not contain
  // one.
  std::string command = std::string("python3 -c '") + script + "'";
  FILE* python = popen(command.c_str(), "r");
  ASSERT_NE(python, nullptr);
  unsigned year, month, day, yday, weekday;
  int checked = 0;
  // Without python3 the pipe delivers no line, the loop ends at once and checked stays 0, which
  // leads to the skip below.
  while (std::fscanf(python, "%u %u %u %u %u", &year, &month, &day, &yday, &weekday) == 5) {
    ASSERT_EQ(runcore::day_of_year(year, month, day), yday) << year << "-" << month << "-" << day;
    ASSERT_EQ(runcore::iso_day_of_week(year, month, day), weekday) << year << "-" << month << "-" << day;
    ++checked;
  }
  pclose(python);
  if (checked == 0) GTEST_SKIP() << "python3 is not available";
  // Guards against output that breaks off early: 1900 to 2099 has 73049 days, so steps of 11 alone
  // give 6641 dates.
  EXPECT_GT(checked, 6000);
}

class JobDateTest : public CoreTest {};
using JobDateDeathTest = JobDateTest;

TEST_F(JobDateTest, ValidValuesFixTheDateOfTheProcess) {
  struct Case {
    const char* value;
    const char* kept;  // null: no job date
  } cases[] = {
      {"", nullptr},           {"2000.02.29", "20000229"}, {"1900.01.01", "19000101"},
      {"2099.12.31", "20991231"}, {"99.12.31", "19991231"},
  };
  for (const Case& c : cases) {
    ScopedEnv value("@ZEV_JOBDATE", c.value);
    // Starting from null makes the empty value's case meaningful and makes each valid value
    // allocate its own record instead of overwriting the previous one.
    pcb_->job_date = nullptr;
    pcb_->vector.QTR1GJDT(reinterpret_cast<intptr_t>(pcb_), 0, 0, 0, 0, 0, 0, 0);
    if (c.kept == nullptr) {
      EXPECT_EQ(pcb_->job_date, nullptr) << c.value;
    } else {
      ASSERT_NE(pcb_->job_date, nullptr) << c.value;
      EXPECT_STREQ(pcb_->job_date, c.kept);
    }
  }
  // ACCEPT FROM DATE takes the last one.
  PROGRAM_CONTROL_AREA area{};
  area.pcb = pcb_;
  // QTR2DATE writes six digits and no terminator; the seventh, zeroed byte ends the string for the
  // comparison.
  char item[7] = {};
  DATE_REQUEST request{item, DATE_REQUEST_DATE};
  EXPECT_EQ(QTR2DATE(&area, &request), 0);
  EXPECT_STREQ(item, "991231");
  pcb_->job_date = nullptr;
}

// A shell cannot export "@ZEV_JOBDATE": the date is also taken from
// ZEV_JOBDATE, and the "@" form wins when both are set.
TEST_F(JobDateTest, ShellSpellingOfTheSettingIsReadToo) {
  struct Case {
    const char* at_form;
    const char* shell_form;
    const char* kept;
  } cases[] = {{nullptr, "2001.02.03", "20010203"}, {"1999.12.31", "2001.02.03", "19991231"}};
  for (const Case& c : cases) {
    ScopedEnv at_form("@ZEV_JOBDATE", c.at_form);
    ScopedEnv shell_form("ZEV_JOBDATE", c.shell_form);
    pcb_->job_date = nullptr;
    QTR1GJDT(pcb_);
    ASSERT_NE(pcb_->job_date, nullptr) << c.shell_form;
    EXPECT_STREQ(pcb_->job_date, c.kept);
  }
  pcb_->job_date = nullptr;
}

// A program of the maker's code set gets each digit through the
// single-character conversion of the converter table.
TEST_F(JobDateTest, DigitsOfAMakerCodeSetProgramAreConverted) {
  CONVERSION_LIBRARY_TABLE table{};
  // Any kind other than 1 yields 0, which the range check at the end would reject.
  YmkCharacterRoutine to_ebcdic_digit = [](int32_t character, int32_t kind, int32_t) {
    return kind == 1 ? character + 0xC0 : 0;  // '0' (0x30) becomes 0xF0
  };
  table.entries[CONVERSION_TO_YMK_CHARACTER] = reinterpret_cast<void*>(to_ebcdic_digit);
  pcb_->conversion_library_table = &table;
  PROGRAM_CONTROL_AREA area{};
  area.pcb = pcb_;
  area.code_set = CODE_SET_MAKER;
  unsigned char item[2] = {};
  DATE_REQUEST request{item, DATE_REQUEST_DAY_OF_WEEK};
  EXPECT_EQ(QTR2DATE(&area, &request), 0);
  // The weekday comes from the real clock, so only the range is known: '1' to '7' (0x31 to 0x37)
  // plus 0xC0.
  EXPECT_GE(item[0], 0xF1);
  EXPECT_LE(item[0], 0xF7);
}

TEST_F(JobDateDeathTest, MalformedValuesEndTheRunWithMessage253) {
  // "19991231" has the eight characters of the short form, so it becomes "1919991231" and fails
  // for lack of dots; "2001.1.01" and "02001.01.01" fail on length, "1900.02.29" because 1900 is
  // no leap year.
  for (const char* value : {"1900.02.29", "2100.01.01", "19991231", "1999-12-31", "2001.02.29", "2001.04.31",
                            "2001.13.01", "2001.00.10", "2001.1.01", "02001.01.01"}) {
    // The statement runs in a child process, so neither the setting nor the end of the run reaches
    // the test process.
    EXPECT_EXIT(
        {
          ScopedEnv bad("@ZEV_JOBDATE", value);
          QTR1GJDT(pcb_);
        },
        testing::ExitedWithCode(255), "QTR0253I-U")
        << value;
  }
}

}  // namespace
