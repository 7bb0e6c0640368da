// The expiry attribute's date text, against Python's calendar for ranges
// of days from the first day of the Gregorian calendar on, and its checks.
#include <gtest/gtest.h>

#include <string>

#include "testing/local_processes.h"
#include "web/response/cookie_date.h"
#include "web/websub.h"

namespace websub {
namespace {

// The ranges are chosen for their leap days: 500 days from December 1899 cross a February of 28
// days, the same span from December 1999 crosses 29 February 2000, and 61 days from 1 November
// 9999 end on 31 December, the last date Python can hold.
TEST(CookieDateTest, WeekdaysAndNamesAgreeWithPythonOverRangesOfDays) {
  const std::string script =
      "import datetime\n"
      "d = datetime.date\n"
      "for start, days in ((d(1582, 10, 15), 1500), (d(1899, 12, 1), 500), (d(1999, 12, 1), 500),"
      " (d(9999, 11, 1), 61)):\n"
      "    for n in range(days):\n"
      "        x = start + datetime.timedelta(days=n)\n"
      "        print('%04d%02d%02d' % (x.year, x.month, x.day), x.strftime('%a, %d-%b-') + '%04d' % x.year)\n";
  // The shell gets the script inside double quotes, so the script itself may use only single ones.
  std::string listing = testing_support::command_output("python3 -c \"" + script + "\"");
  ASSERT_FALSE(listing.empty());
  size_t checked = 0;
  for (size_t at = 0; at < listing.size();) {
    const size_t end = listing.find('\n', at);
    const std::string line = listing.substr(at, end - at);
    at = end + 1;
    std::string date;
    // A line reads "15821015 Fri, 15-Oct-1582": the first 8 characters are the input, those from 9
    // on the expected text.
    ASSERT_EQ(WBSUB_COOKIE_DATE(line.substr(0, 8) + "123456", &date), 0) << line;
    ASSERT_EQ(date, line.substr(9) + " 12:34:56 GMT");
    ++checked;
  }
  // Catches a listing that Python broke off partway.
  EXPECT_EQ(checked, 1500u + 500 + 500 + 61);
}

// Some inputs are wrong in several ways, to fix which code wins: 15820931999999 is too early and
// has an impossible time, yet the 31st of September is what gets reported.
TEST(CookieDateTest, EachFieldIsCheckedInItsTurn) {
  const struct {
    const char* expires;
    int32_t code;
  } cases[] = {
      {"00001231235959", WBSUB_COOKIE_EXPIRES_NO_YEAR},      {"garbage-field!", WBSUB_COOKIE_EXPIRES_NO_YEAR},
      {"20001331000000", WBSUB_COOKIE_EXPIRES_BAD_MONTH},    {"2000  01000000", WBSUB_COOKIE_EXPIRES_BAD_MONTH},
      {"20000230000000", WBSUB_COOKIE_EXPIRES_BAD_DAY},      {"19000229000000", WBSUB_COOKIE_EXPIRES_BAD_DAY},
      {"15821014000000", WBSUB_COOKIE_EXPIRES_TOO_EARLY},    {"15820931999999", WBSUB_COOKIE_EXPIRES_BAD_DAY},
      {"20000101240000", WBSUB_COOKIE_EXPIRES_BAD_HOUR},     {"20000101236000", WBSUB_COOKIE_EXPIRES_BAD_MINUTE},
      {"20000101235960", WBSUB_COOKIE_EXPIRES_BAD_SECOND},   {"20000229000000", 0},
      {"2000010100", 0},  // a short field: the groups past it are 0
  };
  for (const auto& c : cases) {
    std::string date;
    EXPECT_EQ(WBSUB_COOKIE_DATE(c.expires, &date), c.code) << c.expires;
  }
}

}  // namespace
}  // namespace websub
