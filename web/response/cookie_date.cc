#include "web/response/cookie_date.h"

#include <cstdio>
#include <cstring>

#include "web/services/text_routines.h"
#include "web/websub.h"

namespace websub {
namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// The value of the leading digits of `width` characters from `at`.
int64_t group(std::string_view expires, size_t at, size_t width) {
  char text[8] = {};
  if (at < expires.size()) expires.substr(at, width).copy(text, width);
  return WBSUB_LEADING_NUMBER(text);
}

bool leap(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int64_t days_in(int64_t month, int64_t year) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap(year) ? 29 : kDays[month - 1];
}

// Zeller's congruence, January and February counted as months 13 and 14
// of the year before; 0 is Sunday.
int weekday(int64_t year, int64_t month, int64_t day) {
  if (month < 3) {
    month += 12;
    year -= 1;
  }
  return int((day + (13 * month + 8) / 5 + year + year / 4 - year / 100 + year / 400) % 7);
}

}  // namespace

int32_t WBSUB_COOKIE_DATE(std::string_view expires, std::string* date) {
  const int64_t year = group(expires, 0, 4), month = group(expires, 4, 2), day = group(expires, 6, 2);
  const int64_t hour = group(expires, 8, 2), minute = group(expires, 10, 2), second = group(expires, 12, 2);
  if (year == 0) return WBSUB_COOKIE_EXPIRES_NO_YEAR;
  if (month < 1 || month > 12) return WBSUB_COOKIE_EXPIRES_BAD_MONTH;
  if (day < 1 || day > days_in(month, year)) return WBSUB_COOKIE_EXPIRES_BAD_DAY;
  if (year < 1582 || (year == 1582 && (month < 10 || (month == 10 && day < 15)))) {
    return WBSUB_COOKIE_EXPIRES_TOO_EARLY;
  }
  if (hour >= 24) return WBSUB_COOKIE_EXPIRES_BAD_HOUR;
  if (minute >= 60) return WBSUB_COOKIE_EXPIRES_BAD_MINUTE;
  if (second >= 60) return WBSUB_COOKIE_EXPIRES_BAD_SECOND;
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02d-%s-%04d %02d:%02d:%02d GMT", kWeekdays[weekday(year, month, day)],
                int(day), kMonths[month - 1], int(year), int(hour), int(minute), int(second));
  *date = text;
  return 0;
}

}  // namespace websub
