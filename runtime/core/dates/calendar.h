// The Gregorian calendar as ACCEPT FROM DAY and DAY-OF-WEEK and the job
// date's check see it.
#pragma once

#include <cstdint>

namespace runcore {

// Divisible by 400, or by 4 and not by 100.
constexpr bool leap_year(uint32_t year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

// Days of the month (1-12) in the year.
constexpr uint32_t month_length(uint32_t year, uint32_t month) {
  constexpr uint8_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap_year(year) ? 29 : kDays[month - 1];
}

// 1 for 1 January.
constexpr uint32_t day_of_year(uint32_t year, uint32_t month, uint32_t day) {
  for (uint32_t m = 1; m < month; ++m) day += month_length(year, m);
  return day;
}

// 1 for Monday to 7 for Sunday.
constexpr uint32_t iso_day_of_week(uint32_t year, uint32_t month, uint32_t day) {
  // Days since Monday 1 January 1601, the start of a 400-year cycle.
  uint64_t y = year - 1601;
  uint64_t days = y * 365 + y / 4 - y / 100 + y / 400 + day_of_year(year, month, day) - 1;
  return static_cast<uint32_t>(days % 7) + 1;
}

}  // namespace runcore
