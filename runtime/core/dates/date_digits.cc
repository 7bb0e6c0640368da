// The digits of ACCEPT FROM DATE, DAY, DAY-OF-WEEK and TIME for a given
// local time: no state, so the tests call it with any clock.

#include <cstdio>

#include "runtime/core/dates/calendar.h"
#include "runtime/core/dates/date_sources.h"
#include "runtime/core/runcore.h"

namespace runcore {
namespace {

// `value`'s last `width` digits, zero-filled.
std::string last_digits(uint32_t value, int width) {
  char digits[16];
  uint32_t modulus = 1;
  for (int i = 0; i < width; ++i) modulus *= 10;
  std::snprintf(digits, sizeof digits, "%0*u", width, value % modulus);
  return digits;
}

}  // namespace

std::string date_digits(uint8_t form, const platform::os::LocalTime& now, const char* job_date) {
  if (form & DATE_REQUEST_DATE) {
    if (job_date != nullptr) return std::string(job_date + 2, 6);
    return last_digits(now.year, 2) + last_digits(now.month, 2) + last_digits(now.day, 2);
  }
  if (form & DATE_REQUEST_DAY) return last_digits(now.year, 2) + last_digits(day_of_year(now.year, now.month, now.day), 3);
  if (form & DATE_REQUEST_TIME) {
    return last_digits(now.hour, 2) + last_digits(now.minute, 2) + last_digits(now.second, 2) +
           last_digits(now.milliseconds / 10, 2);
  }
  if (form & DATE_REQUEST_DAY_OF_WEEK) return last_digits(iso_day_of_week(now.year, now.month, now.day), 1);
  return {};
}

}  // namespace runcore
