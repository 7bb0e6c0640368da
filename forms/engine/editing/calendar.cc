/*
 * Turns eight digits, year first, into a checked date and derives its day of the year, weekday and
 * era. parse_date validates year, month and day and then calls complete_date, which does no
 * checking of its own and expects a valid date. The derived values rest on a running day count
 * that uses the same leap year rule as the month lengths, so the two have to stay in step.
 */
#include "forms/engine/editing/calendar.h"

namespace formengine {
namespace {

// The days from 1 January of year 1 to the date, that day counting 1.
int64_t day_count(int year, int month, int day) {
  const int64_t y = year - 1;
  // The divisions count the leap years before this year: for 2000, y is 1999 and they give 499 -
  // 19 + 4 = 484.
  int64_t days = y * 365 + y / 4 - y / 100 + y / 400;
  for (int m = 1; m < month; ++m) days += days_in_month(year, m);
  return days + day;
}

// Eras by the number year x 366 + month x 31 + day; the era year is the
// year less the era's base year.
struct Era {
  int32_t first;
  int base;
};
// Ascending order is required by the search in complete_date. The last entry is 8 January 1989:
// 1989 x 366 + 31 + 8 = 728013.
constexpr Era kEras[] = {{683975, 1867}, {700039, 1911}, {705313, 1925}, {728013, 1988}};

}  // namespace

bool leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Returning 0 keeps the index inside the table and makes any day of such a month too large.
  if (month < 1 || month > 12) return 0;
  return month == 2 && leap_year(year) ? 29 : kDays[month - 1];
}

DateData parse_date(std::string_view text, bool zero_empty, CalendarDate* date) {
  // Characters after the eighth are ignored.
  if (text.size() < 8) return DateData::kInvalid;
  int value[8];
  bool zero = true;
  for (int i = 0; i < 8; ++i) {
    if (text[i] < '0' || text[i] > '9') return DateData::kInvalid;
    value[i] = text[i] - '0';
    zero = zero && value[i] == 0;
  }
  // The date is left untouched here. Without zero_empty, eight zeros go on and fail as year 0.
  if (zero && zero_empty) return DateData::kEmpty;
  *date = {};
  date->year = static_cast<uint16_t>(value[0] * 1000 + value[1] * 100 + value[2] * 10 + value[3]);
  date->month = static_cast<uint8_t>(value[4] * 10 + value[5]);
  date->day = static_cast<uint8_t>(value[6] * 10 + value[7]);
  if (date->year == 0 || date->month < 1 || date->month > 12 || date->day < 1 ||
      date->day > days_in_month(date->year, date->month))
    return DateData::kInvalid;
  complete_date(date);
  return DateData::kValid;
}

void complete_date(CalendarDate* date) {
  date->day_of_year = static_cast<uint16_t>(day_count(date->year, date->month, date->day) -
                                            day_count(date->year, 1, 1) + 1);
  // 0 is Sunday: 1 January 2000 has day count 730120, which leaves 6, a Saturday.
  date->weekday = static_cast<uint8_t>(day_count(date->year, date->month, date->day) % 7);
  const int32_t d = date->year * 366 + date->month * 31 + date->day;
  date->era = -1;
  // Searching from the newest era makes the first start reached the right one. A date before the
  // first era keeps era -1, and era_year is not set.
  for (int e = 3; e >= 0; --e) {
    if (d >= kEras[e].first) {
      date->era = static_cast<int8_t>(e);
      // The last era has no end in the table, so its year is held to two digits: 2087 gives 99 and
      // 2088 gives 0.
      date->era_year = static_cast<uint16_t>(e == 3 ? (date->year - kEras[e].base) % 100 : date->year - kEras[e].base);
      break;
    }
  }
}

}  // namespace formengine
