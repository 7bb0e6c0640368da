// The calendar of date fields: the Gregorian leap rule, the day of the
// year, the weekday from the day count, and the era of a date.
#pragma once

#include <cstdint>
#include <string_view>

namespace formengine {

struct CalendarDate {
  uint16_t year = 0;
  uint8_t month = 0;
  uint8_t day = 0;
  uint16_t day_of_year = 0;
  uint8_t weekday = 0;       // 0 Sunday
  int8_t era = -1;           // 0 to 3, -1 before the first era
  uint16_t era_year = 0;
};

// True for a Gregorian leap year.
bool leap_year(int year);
// The days of month 1 to 12 of the year; 0 for another month.
int days_in_month(int year, int month);

enum class DateData { kValid, kEmpty, kInvalid };

// Eight decimal characters yyyymmdd with a nonzero year, a month of 1 to
// 12 and a day of that month; with `zero_empty` an all-"0" value is empty.
DateData parse_date(std::string_view text, bool zero_empty, CalendarDate* date);

// Fills the day of the year, the weekday and the era of a real date.
void complete_date(CalendarDate* date);

}  // namespace formengine
