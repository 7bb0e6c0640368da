/*
 * Converts between doubles that hold dates and their texts. A value is split into a whole day and
 * a time of day, kEpoch shifts the day to a count from 1970-01-01, and the civil helpers turn that
 * count into year, month and day; reading a text runs the other way. The readers share a cursor
 * `at`, which each moves past what it took, and a text is accepted when the cursor ends exactly at
 * its end.
 */
#include "platform/com/variant_date.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace platform::com {
namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr double kFirstDay = -657434;  // 0100-01-01
constexpr double kLastDay = 2958465;   // 9999-12-31

// Days from 1970-01-01 of a day of the proleptic Gregorian calendar, and
// back (the calendar's 400-year eras of 146,097 days).
int64_t days_from_civil(int64_t year, int64_t month, int64_t day) {
  // Years run from March here: January and February count to the year before, so a leap day falls
  // at the end of its year.
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t year_of_era = year - era * 400;
  // The days before a month in a year from March: April, month 1, gives (153 + 2) / 5 = 31.
  const int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

struct CivilDay {
  int64_t year, month, day;
};

CivilDay civil_from_days(int64_t days) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t day_of_era = days - era * 146097;
  // Takes the leap days out before dividing. On an era's last day this is (146096 - 100 + 4 - 1) /
  // 365 = 399; without the last term it would be 400, a year too many.
  const int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const int64_t shifted_month = (5 * day_of_year + 2) / 153;
  const int64_t day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
  const int64_t month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
  return {year_of_era + era * 400 + (month <= 2), month, day};
}

const int64_t kEpoch = days_from_civil(1899, 12, 30);

bool leap(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int64_t days_in_month(int64_t year, int64_t month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap(year) ? 29 : kDays[month - 1];
}

// Reads 1 to `most` digits at `at`.
bool read_number(std::u16string_view text, size_t* at, size_t least, size_t most, int64_t* value) {
  size_t count = 0;
  *value = 0;
  while (*at < text.size() && count < most && text[*at] >= u'0' && text[*at] <= u'9') {
    *value = *value * 10 + (text[*at] - u'0');
    ++*at;
    ++count;
  }
  // Digits beyond `most` stay unread for the caller to refuse. `at` has moved past the digits
  // taken even when this fails.
  return count >= least;
}

bool read_time(std::u16string_view text, size_t* at, int64_t* seconds) {
  int64_t hour, minute, second = 0;
  if (!read_number(text, at, 1, 2, &hour) || *at >= text.size() || text[*at] != u':') return false;
  ++*at;
  if (!read_number(text, at, 1, 2, &minute)) return false;
  if (*at < text.size() && text[*at] == u':') {
    ++*at;
    if (!read_number(text, at, 1, 2, &second)) return false;
  }
  if (hour > 23 || minute > 59 || second > 59) return false;
  *seconds = hour * 3600 + minute * 60 + second;
  return true;
}

bool read_day(std::u16string_view text, size_t* at, int64_t* days) {
  int64_t year, month, day;
  if (!read_number(text, at, 4, 4, &year) || *at >= text.size()) return false;
  // The second separator must match the first, so "2024-1/5" is refused.
  const char16_t separator = text[*at];
  if (separator != u'-' && separator != u'/') return false;
  ++*at;
  if (!read_number(text, at, 1, 2, &month) || *at >= text.size() || text[*at] != separator) return false;
  ++*at;
  if (!read_number(text, at, 1, 2, &day)) return false;
  // The month is tested before days_in_month uses it as a table index.
  if (year < 100 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month)) return false;
  *days = days_from_civil(year, month, day) - kEpoch;
  return true;
}

// The date of a day and a time of day.
double date_of(int64_t days, int64_t seconds) {
  const double time = double(seconds) / kSecondsPerDay;
  // Before day 0 the time leads away from zero: day -2 at 18:00 is -2 - 0.75 = -2.75, where adding
  // would give -1.25, a time on another day.
  return days >= 0 ? double(days) + time : double(days) - time;
}

}  // namespace

// The open bounds lie a day beyond the end days to let in their times: -657434.75 is the first day
// at 18:00. NaN fails the comparisons.
bool date_in_range(double value) { return value > kFirstDay - 1 && value < kLastDay + 1; }

// Expects a value that date_in_range accepts, as the day part is converted to an integer
// unchecked.
std::string text_of_date(double value) {
  const double day_part = std::trunc(value);
  const long double time = std::fabs(static_cast<long double>(value) - day_part);
  // A time that rounds up to midnight is the next day's start, except
  // after the last day.
  const int64_t moment = std::min(int64_t(day_part) * kSecondsPerDay + int64_t(std::llroundl(time * kSecondsPerDay)),
                                  (int64_t(kLastDay) + 1) * kSecondsPerDay - 1);
  // Rounds down, which keeps `seconds` within 0 to 86399. For -2.75 the moment is -172800 + 64800
  // = -108000, the day -((108000 + 86399) / 86400) = -2 and the seconds 64800, or 18:00.
  const int64_t days = moment >= 0 ? moment / kSecondsPerDay : -((-moment + kSecondsPerDay - 1) / kSecondsPerDay);
  const int64_t seconds = moment - days * kSecondsPerDay;
  char text[32];
  const CivilDay civil = civil_from_days(days + kEpoch);
  // Tested before the midnight case, so 0.0 gives "00:00:00" and not a date. -0.25 and 0.25 both
  // give "06:00:00".
  if (days == 0) {
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60));
  } else if (seconds == 0) {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", int(civil.year), int(civil.month), int(civil.day));
  } else {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", int(civil.year), int(civil.month),
                  int(civil.day), int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60));
  }
  return text;
}

std::optional<double> date_of_text(std::u16string_view text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
  size_t at = 0;
  int64_t days = 0, seconds = 0;
  // A colon as second or third character marks a time without a day; `days` then stays 0, and
  // "6:00" becomes 0.25.
  const bool time_alone = text.size() > 2 && (text[1] == u':' || text[2] == u':');
  if (time_alone) {
    if (!read_time(text, &at, &seconds)) return std::nullopt;
  } else {
    if (!read_day(text, &at, &days)) return std::nullopt;
    if (at < text.size() && (text[at] == u' ' || text[at] == u'T')) {
      ++at;
      if (!read_time(text, &at, &seconds)) return std::nullopt;
    }
  }
  // Leftover characters refuse the text, such as the last digit of "2024-01-123".
  if (at != text.size()) return std::nullopt;
  return date_of(days, seconds);
}

}  // namespace platform::com
