// The integer date functions: DATE-OF-INTEGER, DAY-OF-INTEGER,
// INTEGER-OF-DATE and INTEGER-OF-DAY, on Gregorian day numbers counted from
// January 1, 1601 (day 1) to December 31, 9999 (day 3,067,671). Arguments
// and results are binary items; an argument outside the domain gives
// message 904 with the function's name and a zero result.
#include <cstring>

#include "runtime/nucleus/intrinsics/item_conversions/item_conversions.h"
#include "runtime/nucleus/intrinsics/runtime_services.h"

namespace intrinsics {
namespace {

constexpr int32_t kLastDay = 3067671;
constexpr int32_t kDaysPer400Years = 146097;
constexpr int32_t kDaysPerCentury = 36524;
constexpr int32_t kDaysPer4Years = 1461;
constexpr int32_t kFirstYear = 1601;
constexpr int32_t kLastYear = 9999;

// Days before each month of a common year; the 13th entry is the year.
constexpr int32_t kDaysBefore[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

bool is_leap(int32_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Days before month m (1-based; 13 gives the whole year) in `year`.
int32_t days_before(int32_t year, int32_t month) {
  return kDaysBefore[month - 1] + (month >= 3 && is_leap(year) ? 1 : 0);
}

// The argument as an unsigned value, or nothing when it is negative or
// 2^32 or more.
bool read_argument(const IntegerDateArguments* a, uint32_t* value) {
  uint8_t words[16] = {};
  const int length = a->argumentLength < 16 ? a->argumentLength : 16;
  if (length < 2) return false;
  std::memcpy(words, a->argument, static_cast<size_t>(length));
  if (binary_is_negative(words, length)) return false;
  for (int i = 4; i < length; ++i)
    if (words[i] != 0) return false;
  *value = QTR8GETD(nullptr, words, length == 2 ? 2 : 4);
  return true;
}

void write_result(const IntegerDateArguments* a, uint32_t value) {
  uint8_t buffer[16] = {};
  QTR8PUTD(nullptr, value, buffer, a->resultLength == 2 ? 2 : 4);
  const int length = a->resultLength < 16 ? a->resultLength : 16;
  if (length >= 2) std::memcpy(a->result, buffer, static_cast<size_t>(length / 2 * 2));
}

// The day number's (year, day of year), or nothing outside the range.
bool split_argument(const IntegerDateArguments* a, int32_t* year, int32_t* day_of_year) {
  uint32_t n;
  if (!read_argument(a, &n) || n == 0 || n > static_cast<uint32_t>(kLastDay)) return false;
  QTR8ANLD(nullptr, static_cast<int32_t>(n), year, day_of_year);
  return true;
}

int32_t build(int32_t year, int32_t day_of_year) {
  int32_t n;
  QTR8SYND(nullptr, year, day_of_year, &n);
  return n;
}

template <typename Compute>
void evaluate(PROGRAM_CONTROL_AREA* program, const IntegerDateArguments* a, const char* name, Compute compute) {
  uint32_t result;
  if (compute(&result))
    write_result(a, result);
  else
    refuse(program->rcb, kMessageArgumentInvalid, name, a->result, a->resultLength);
}

}  // namespace
}  // namespace intrinsics

using namespace intrinsics;

extern "C" void QTR8ANLD(RCB*, int32_t n, int32_t* year, int32_t* day_of_year) {
  const int32_t b = (n - 1) % kDaysPer400Years;
  const int32_t c = (n - 1) / kDaysPer400Years;
  const int32_t century = b / kDaysPerCentury;
  if (century == 4) {  // the last day of a 400-year cycle
    *year = 400 * c + 2000;
    *day_of_year = 366;
    return;
  }
  const int32_t r = b % kDaysPerCentury;
  const int32_t d = r % kDaysPer4Years;
  *year = kFirstYear + 400 * c + 100 * century + 4 * (r / kDaysPer4Years) + d / 365;
  *day_of_year = d % 365 + 1;
  if (d == 1460) {  // the last day of a 4-year cycle
    *year -= 1;
    *day_of_year = 366;
  }
}

extern "C" void QTR8SYND(RCB*, int32_t year, int32_t day_of_year, int32_t* n) {
  const int32_t a = year - kFirstYear;
  *n = day_of_year + 365 * a + a / 4 - a / 100 + a / 400;
}

extern "C" void QTR8DTOI(PROGRAM_CONTROL_AREA* program, const IntegerDateArguments* a) {
  evaluate(program, a, "DATE-OF-INTEGER", [a](uint32_t* result) {
    int32_t year, d;
    if (!split_argument(a, &year, &d)) return false;
    int32_t month = 1;
    while (days_before(year, month + 1) < d) ++month;
    *result = static_cast<uint32_t>(year * 10000 + month * 100 + d - days_before(year, month));
    return true;
  });
}

extern "C" void QTR8DYOI(PROGRAM_CONTROL_AREA* program, const IntegerDateArguments* a) {
  evaluate(program, a, "DAY-OF-INTEGER", [a](uint32_t* result) {
    int32_t year, d;
    if (!split_argument(a, &year, &d)) return false;
    *result = static_cast<uint32_t>(year * 1000 + d);
    return true;
  });
}

extern "C" void QTR8IODT(PROGRAM_CONTROL_AREA* program, const IntegerDateArguments* a) {
  evaluate(program, a, "INTEGER-OF-DATE", [a](uint32_t* result) {
    uint32_t v;
    if (!read_argument(a, &v)) return false;
    const uint32_t year = v / 10000;
    const uint32_t month = v % 10000 / 100;
    const uint32_t day = v % 100;
    if (year < kFirstYear || year > kLastYear || month < 1 || month > 12) return false;
    const int32_t y = static_cast<int32_t>(year), m = static_cast<int32_t>(month);
    const int32_t month_days = days_before(y, m + 1) - days_before(y, m);
    if (day == 0 || static_cast<int32_t>(day) > month_days) return false;
    *result = static_cast<uint32_t>(build(y, days_before(y, m) + static_cast<int32_t>(day)));
    return true;
  });
}

extern "C" void QTR8IODY(PROGRAM_CONTROL_AREA* program, const IntegerDateArguments* a) {
  evaluate(program, a, "INTEGER-OF-DAY", [a](uint32_t* result) {
    uint32_t v;
    if (!read_argument(a, &v)) return false;
    const uint32_t year = v / 1000;
    const uint32_t d = v % 1000;
    if (year < kFirstYear || year > kLastYear) return false;
    const int32_t y = static_cast<int32_t>(year);
    if (d < 1 || static_cast<int32_t>(d) > days_before(y, 13)) return false;
    *result = static_cast<uint32_t>(build(y, static_cast<int32_t>(d)));
    return true;
  });
}
