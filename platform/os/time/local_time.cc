/*
 * Reads the wall clock in the local time zone, and the host name, from the system.
 */
#include "platform/os/time/local_time.h"

#include <unistd.h>

#include <climits>
#include <ctime>

namespace platform::os {

LocalTime local_time_now() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  tm parts;
  localtime_r(&now.tv_sec, &parts);
  // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1. Nanoseconds are
  // cut, not rounded: 987654321 gives 987.
  return LocalTime{static_cast<uint16_t>(parts.tm_year + 1900), static_cast<uint16_t>(parts.tm_mon + 1),
                   static_cast<uint16_t>(parts.tm_wday),        static_cast<uint16_t>(parts.tm_mday),
                   static_cast<uint16_t>(parts.tm_hour),        static_cast<uint16_t>(parts.tm_min),
                   static_cast<uint16_t>(parts.tm_sec),         static_cast<uint16_t>(now.tv_nsec / 1000000)};
}

std::string computer_name() {
  char name[HOST_NAME_MAX + 1] = {};
  // The last byte is kept out of the call and stays zero, so the name is terminated.
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

}  // namespace platform::os
