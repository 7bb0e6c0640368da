#include "diagnostics/faultreport/notice/event_log_notice.h"

#include <vector>

#include "diagnostics/faultreport/notice/message_table.h"
#include "diagnostics/faultreport/report_state.h"
#include "diagnostics/faultreport/support/text_conversion.h"
#include "platform/os/time/local_time.h"

namespace faultreport {
namespace {

bool log_event(uint32_t id, platform::os::EventType type, std::span<const std::string> strings,
               std::string_view computer = {}) {
  return platform::os::report_event_strings(kEventSource, type, id, strings, computer);
}

}  // namespace

bool is_local_computer(std::string_view computer) { return platform::os::names_this_computer(computer); }

bool write_event_log(uint32_t id, platform::os::EventType type, std::span<const std::u16string> inserts) {
  const ReportState& state = report_state();
  std::vector<std::string> strings;
  for (const std::u16string& insert : inserts) strings.push_back(utf8_of(insert));
  if (!is_local_computer(state.event_log_computer)) {
    // The named computer's syslog takes the event; when it cannot be
    // reached, the local log gets the warning and then the event.
    if (log_event(id, type, strings, state.event_log_computer)) return true;
    std::string computer = state.event_log_computer;
    while (computer.starts_with('\\')) computer.erase(0, 1);
    std::string warning[] = {computer, "EVENT LOG"};
    if (!log_event(kMsgOutputFailed, platform::os::EventType::kWarning, warning)) return false;
  }
  return log_event(id, type, strings);
}

}  // namespace faultreport
