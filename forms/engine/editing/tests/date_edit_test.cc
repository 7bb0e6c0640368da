// Dates: every day of the eras checked against Python's datetime (weekday,
// day of the year, leap rule) and the era start days; the date and time
// picture tokens, with the name tables checked against Python's Shift JIS
// codec.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "forms/engine/editing/calendar.h"
#include "forms/engine/editing/date_pictures.h"
#include "testing/local_processes.h"

namespace formengine {
namespace {

// One line per day: yyyymmdd, weekday (0 Sunday), day of the year, era,
// era year; the eras by their first days.
constexpr const char* kPythonDays = R"PY(
import datetime
eras = [(datetime.date(1868, 9, 8), 1867), (datetime.date(1912, 7, 30), 1911),
        (datetime.date(1926, 12, 25), 1925), (datetime.date(1989, 1, 8), 1988)]
d = datetime.date(1868, 9, 1)
end = datetime.date(2099, 12, 31)
out = []
while d <= end:
    era, year = -1, 0
    for i, (first, base) in enumerate(eras):
        if d >= first:
            era, year = i, (d.year - base) % 100 if i == 3 else d.year - base
    out.append('%s %d %d %d %d' % (d.strftime('%Y%m%d'), (d.weekday() + 1) % 7, d.timetuple().tm_yday, era, year))
    d += datetime.timedelta(days=1)
print('\n'.join(out))
)PY";

// Python prints one line per day from 1868-09-01 to 2099-12-31, and the loop compares each with
// parse_date(). The script travels in a quoted here-document, so the shell leaves its text alone;
// the test needs python3.
TEST(Calendar, EveryDayAsPythonCounts) {
  const std::string output = testing_support::command_output("python3 -c \"$(cat <<'EOF'\n" +
                                                              std::string(kPythonDays) + "\nEOF\n)\"");
  std::istringstream in(output);
  size_t days = 0;
  for (std::string text; in >> text;) {
    int weekday, yday, era, era_year;
    in >> weekday >> yday >> era >> era_year;
    CalendarDate date;
    ASSERT_EQ(parse_date(text, false, &date), DateData::kValid) << text;
    ASSERT_EQ(date.weekday, weekday) << text;
    ASSERT_EQ(date.day_of_year, yday) << text;
    ASSERT_EQ(date.era, era) << text;
    // The seven days before 8 September 1868 have era -1 and a filler era year of 0, so only the
    // era itself is compared there.
    if (era >= 0) {
      // The script takes the last era's year modulo 100, so 2088 counts as year 0.
      ASSERT_EQ(date.era_year, era_year) << text;
    }
    // "ZZ" refuses the days before the first era.
    std::string edited;
    ASSERT_EQ(edit_date_picture("ZZ", date, 1, &edited), era >= 0) << text;
    ++days;
  }
  // Without this count, empty or truncated output would pass, since the loop would just end early.
  EXPECT_EQ(days, 84493u);
}

// Covers the edges of valid dates: 1900 is no leap year but 2000 is; year 0, month 13 and day 0
// are refused; eight zeros are empty only when zero_empty is set.
TEST(Calendar, DateData) {
  struct Case {
    const char* text;
    bool zero_empty;
    DateData result;
  } cases[] = {
      {"19000229", false, DateData::kInvalid}, {"20000229", false, DateData::kValid},
      {"20240229", false, DateData::kValid},   {"20230229", false, DateData::kInvalid},
      {"20240230", false, DateData::kInvalid}, {"00000101", false, DateData::kInvalid},
      {"20241301", false, DateData::kInvalid}, {"20240100", false, DateData::kInvalid},
      {"00000000", true, DateData::kEmpty},    {"00000000", false, DateData::kInvalid},
      {"2024 101", false, DateData::kInvalid}, {"2024010", false, DateData::kInvalid},
  };
  for (const Case& c : cases) {
    CalendarDate date;
    EXPECT_EQ(parse_date(c.text, c.zero_empty, &date), c.result) << c.text;
  }
  CalendarDate date;
  // Two neighbouring days of one calendar year fall in different eras: 1989 - 1925 = 64 on the
  // 7th, 1989 - 1988 = 1 on the 8th.
  ASSERT_EQ(parse_date("19890107", false, &date), DateData::kValid);
  EXPECT_EQ(date.era, 2);
  EXPECT_EQ(date.era_year, 64);
  ASSERT_EQ(parse_date("19890108", false, &date), DateData::kValid);
  EXPECT_EQ(date.era, 3);
  EXPECT_EQ(date.era_year, 1);
}

std::string python_sjis(const char* text) {
  return testing_support::command_output(std::string("python3 -c \"import sys; sys.stdout.buffer.write('") + text +
                                         "'.encode('shift_jis'))\"");
}

TEST(DatePictures, EveryToken) {
  CalendarDate date;
  ASSERT_EQ(parse_date("20240305", false, &date), DateData::kValid);  // a Tuesday of era 3, year 36
  // Single M, D, W and Y are no tokens and print as they stand, while a single G is one. ZZ gives
  // 2024 - 1988 = 36.
  struct Case {
    const char* picture;
    std::string text;
  } cases[] = {
      {"YYYY/MM/DD", "2024/03/05"}, {"YY.MM.DD", "24.03.05"},
      {"DD MMMM YYYY", "05 March 2024"}, {"DD-MMM-YY", "05-Mar-24"},
      {"GZZ", "H36"},               {"WWWW, WWW", "Tuesday, Tue"},
      {"GGGGZZ", python_sjis("\\u5e73\\u6210") + "36"}, {"GG", python_sjis("\\uff28")},
      {"(SS)", "(" + python_sjis("\\u706b") + ")"},       {"M D W Y", "M D W Y"},
  };
  for (const Case& c : cases) {
    std::string out;
    ASSERT_TRUE(edit_date_picture(c.picture, date, 1, &out)) << c.picture;
    EXPECT_EQ(out, c.text) << c.picture;
  }
  std::string out;
  ASSERT_TRUE(edit_date_picture("WWWW MMMM", date, 3, &out));
  EXPECT_EQ(out, "TUESDAY MARCH") << "capitals in the EBCDIC kana code";
  // Every era's name and initials, every weekday's kanji.
  const char* const kEras[][4] = {{"18680908", "\\u660e\\u6cbb", "\\uff2d", "M"},
                                  {"19120730", "\\u5927\\u6b63", "\\uff34", "T"},
                                  {"19261225", "\\u662d\\u548c", "\\uff33", "S"},
                                  {"19890108", "\\u5e73\\u6210", "\\uff28", "H"}};
  // Each date is its era's first day, so an era that started a day late would fail here.
  for (const auto& era : kEras) {
    ASSERT_EQ(parse_date(era[0], false, &date), DateData::kValid);
    ASSERT_TRUE(edit_date_picture("GGGG|GG|G", date, 1, &out));
    EXPECT_EQ(out, python_sjis(era[1]) + "|" + python_sjis(era[2]) + "|" + era[3]) << era[0];
  }
  const char* const kKanji[] = {"\\u65e5", "\\u6708", "\\u706b", "\\u6c34", "\\u6728", "\\u91d1", "\\u571f"};
  // 3 March 2024 is a Sunday, and days 3 to 9 have one digit, so the appended number keeps the
  // date at eight characters.
  for (int day = 0; day < 7; ++day) {
    ASSERT_EQ(parse_date("2024030" + std::to_string(3 + day), false, &date), DateData::kValid);
    ASSERT_EQ(date.weekday, day);
    ASSERT_TRUE(edit_date_picture("SS", date, 1, &out));
    EXPECT_EQ(out, python_sjis(kKanji[day])) << day;
  }
}

TEST(DatePictures, TimeAndDigitPictures) {
  EXPECT_EQ(edit_time_picture("HH:MM:SS", 7, 5, 59), "07:05:59");
  // Single letters and the lower-case h print as they stand; only the doubled HH is replaced by
  // the hour.
  EXPECT_EQ(edit_time_picture("H M S HHh", 23, 0, 0), "H M S 23h");
  // A number shorter than its places is padded with blanks on the left; one that is too long keeps
  // its low digits, so 42 in one place prints "2".
  EXPECT_EQ(edit_digit_picture("No.####", 42), "No.  42");
  EXPECT_EQ(edit_digit_picture("#", 42), "2");
  EXPECT_EQ(edit_digit_picture("##########", 123), "     12323");
}

}  // namespace
}  // namespace formengine
