#include "diagnostics/faultreport/report/report_date.h"

#include <cstdio>

#include "diagnostics/faultreport/report_state.h"

namespace faultreport {

ReportDateTime format_report_date_time(const platform::os::LocalTime& when, uint16_t language) {
  char date[32];
  char time[32];
  if (language == kLanguageJapanese) {
    std::snprintf(date, sizeof date, "%04u/%02u/%02u", when.year, when.month, when.day);
  } else {
    std::snprintf(date, sizeof date, "%02u/%02u/%04u", when.month, when.day, when.year);
  }
  std::snprintf(time, sizeof time, "%02u:%02u:%02u", when.hour, when.minute, when.second);
  return {date, time};
}

}  // namespace faultreport
