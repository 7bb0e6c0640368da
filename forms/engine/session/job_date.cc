// Job dates: the local time of a write, and the check of a fixed date.
#include "forms/engine/session/job_date.h"

#include <cstring>

#include "forms/engine/editing/calendar.h"
#include "forms/engine/session/decimal_digits.h"
#include "platform/os/time/local_time.h"

namespace formengine {
namespace {

bool digits_only(const char* text, size_t length) { return all_digits(text, length); }
int number(const char* text, size_t length) { return static_cast<int>(digits_value(text, length)); }

}  // namespace

uint8_t era_year(uint16_t year, uint8_t month, uint8_t day) {
  // The cut falls between two days of one month: 7 January 1989 gives 1989 - 1925 = 64, 8 January
  // gives 1989 - 1988 = 1.
  const bool before = year < 1989 || (year == 1989 && month == 1 && day < 8);
  return static_cast<uint8_t>(before ? year - 1925 : year - 1988);
}

bool fixed_job_date(const char* digits, JobDate* date, uint16_t* day_of_year) {
  // The bound of 9 tells eight characters from more without reading further into a long text. The
  // digit test has to come before number(), which converts any byte unchecked.
  if (digits == nullptr || strnlen(digits, 9) != 8 || !digits_only(digits, 8)) return false;
  const int year = number(digits, 4);
  const int month = number(digits + 4, 2);
  const int day = number(digits + 6, 2);
  // The month is range-checked before days_in_month is asked, so that call sees only 1 to 12. On
  // failure neither output is written.
  if (year < 1900 || year > 2099 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month))
    return false;
  *date = JobDate{};
  date->year = static_cast<uint16_t>(year);
  date->month = static_cast<uint8_t>(month);
  date->day = static_cast<uint8_t>(day);
  date->era_year = era_year(date->year, date->month, date->day);
  // The day plus the lengths of the months before it: 1 March 2024 gives 1 + 31 + 29 = 61, and a
  // January date is its own ordinal.
  int ordinal = day;
  for (int m = 1; m < month; ++m) ordinal += days_in_month(year, m);
  *day_of_year = static_cast<uint16_t>(ordinal);
  return true;
}

std::string job_date_setting(const char* value) {
  const size_t length = std::strlen(value);
  // The length test comes first, so the fixed positions lie inside the text. Only the shape is
  // checked: "89.13.40" becomes "19891340", which fixed_job_date then refuses for its month.
  if (length == 8 && value[2] == '.' && value[5] == '.' && digits_only(value, 2) && digits_only(value + 3, 2) &&
      digits_only(value + 6, 2))
    return std::string("19") + std::string(value, 2) + std::string(value + 3, 2) + std::string(value + 6, 2);
  if (length == 10 && value[4] == '.' && value[7] == '.' && digits_only(value, 4) && digits_only(value + 5, 2) &&
      digits_only(value + 8, 2))
    return std::string(value, 4) + std::string(value + 5, 2) + std::string(value + 8, 2);
  return {};
}

}  // namespace formengine

extern "C" int32_t Zqcdv_GetJobDate(formengine::JobDate* date) {
  if (date == nullptr) return -1;
  // The clock is read for every write: straight from the system, without
  // the platform call's lock and error word, which a local time needs none of.
  const platform::os::LocalTime now = platform::os::local_time_now();
  // Year 0 marks a clock that could not be read; date keeps its former contents then.
  if (now.year == 0) return -1;
  date->year = now.year;
  date->month = static_cast<uint8_t>(now.month);
  date->day = static_cast<uint8_t>(now.day);
  date->hour = static_cast<uint8_t>(now.hour);
  date->minute = static_cast<uint8_t>(now.minute);
  date->second = static_cast<uint8_t>(now.second);
  date->milliseconds = now.milliseconds;
  date->era_year = formengine::era_year(date->year, date->month, date->day);
  return 0;
}
