// The text of CURRENT-DATE from a reading of the local clock: yyyymmdd (or
// the job date), hhmmss, hundredths, and the offset from UTC as +hhmm or
// -hhmm. Inline so that tests format fixed readings.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace intrinsics {

struct ClockReading {
  int year, month, day, hour, minute, second, milliseconds;
  int32_t bias;  // minutes: UTC = local time + bias
};

// Writes the 21 characters; EBCDIC-type programs get zoned digits and the
// EBCDIC signs.
inline void current_date_text(const ClockReading& c, const std::optional<std::string>& job_date, bool ebcdic,
                              uint8_t* result) {
  const int second = c.second > 59 ? 59 : c.second;
  char date_time[64];
  if (job_date)
    std::snprintf(date_time, sizeof date_time, "%s%02d%02d%02d%03d0000", job_date->c_str(), c.hour, c.minute, second,
                  c.milliseconds);
  else
    std::snprintf(date_time, sizeof date_time, "%d%02d%02d%02d%02d%02d%03d0000", c.year, c.month, c.day, c.hour,
                  c.minute, second, c.milliseconds);
  const bool behind = c.bias > 0;  // local time is behind UTC
  const long minutes = behind ? c.bias : -static_cast<long>(c.bias);
  char offset[16];
  std::snprintf(offset, sizeof offset, "%c%02ld%02ld", behind ? '-' : '+', minutes / 60, minutes % 60);
  std::memcpy(result, date_time, 16);
  std::memcpy(result + 16, offset, 5);
  if (!ebcdic) return;
  for (int i = 0; i < 21; ++i) result[i] |= 0xF0;
  result[16] = behind ? 0x60 : 0x4E;
}

}  // namespace intrinsics
