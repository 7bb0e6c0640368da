// Dates and times as the report and its result messages show them:
// "yyyy/MM/dd" in Japanese, "MM/dd/yyyy" in English, "HH:mm:ss" in both.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os/time/local_time.h"

namespace faultreport {

struct ReportDateTime {
  std::string date;
  std::string time;
};

ReportDateTime format_report_date_time(const platform::os::LocalTime& when, uint16_t language);

}  // namespace faultreport
