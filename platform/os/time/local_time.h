// The local date and time, and the computer's name, as logs show them.
#pragma once

#include <cstdint>
#include <string>

namespace platform::os {

struct LocalTime {
  uint16_t year;
  uint16_t month;        // 1-12
  uint16_t day_of_week;  // 0 Sunday
  uint16_t day;
  uint16_t hour;
  uint16_t minute;
  uint16_t second;
  uint16_t milliseconds;
};

LocalTime local_time_now();
// Empty when the system gives none.
std::string computer_name();

}  // namespace platform::os
