/*
 * Converts a file time to the local time structure the report formats.
 */
#include "diagnostics/faultreport/snapshot/process_texts.h"

namespace faultreport {

bool local_time_of(std::time_t when, platform::os::LocalTime& local) {
  std::tm parts {};
  if (localtime_r(&when, &parts) == nullptr) return false;
  // std::tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1. A time_t has
  // no fraction of a second, hence the final 0.
  local = {static_cast<uint16_t>(parts.tm_year + 1900), static_cast<uint16_t>(parts.tm_mon + 1),
           static_cast<uint16_t>(parts.tm_wday),        static_cast<uint16_t>(parts.tm_mday),
           static_cast<uint16_t>(parts.tm_hour),        static_cast<uint16_t>(parts.tm_min),
           static_cast<uint16_t>(parts.tm_sec),         0};
  return true;
}

}  // namespace faultreport
