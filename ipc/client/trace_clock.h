// The local time as the debug log and the trace write it.
#pragma once

#include <cstdio>
#include <string>

#include "platform/os/time/local_time.h"

namespace ipcclient {

// "2026/12/28 19:03:34"
inline std::string stamp_of(const platform::os::LocalTime& t) {
  char text[64];  // room for any 16-bit field values
  std::snprintf(text, sizeof text, "%4d/%02d/%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

}  // namespace ipcclient
