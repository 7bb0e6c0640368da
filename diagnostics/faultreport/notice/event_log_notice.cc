#include "diagnostics/faultreport/notice/event_log_notice.h"

#include <strings.h>

#include <vector>

#include "diagnostics/faultreport/notice/message_table.h"
#include "diagnostics/faultreport/report_state.h"
#include "diagnostics/faultreport/support/text_conversion.h"
#include "platform/os/time/local_time.h"

namespace faultreport {
namespace {

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool log_event(uint32_t id, platform::os::EventType type, std::span<const std::string> strings) {
  return platform::os::report_event_strings(kEventSource, type, id, strings);
}

}  // namespace

bool is_local_computer(std::string_view computer) {
  while (computer.starts_with('\\')) computer.remove_prefix(1);
  if (computer.empty() || computer == "." || same_name(computer, "localhost")) return true;
  std::string local = platform::os::computer_name();
  return !local.empty() && same_name(computer, local);
}

bool write_event_log(uint32_t id, platform::os::EventType type, std::span<const std::u16string> inserts) {
  const ReportState& state = report_state();
  if (!state.event_log_computer.empty() && !is_local_computer(state.event_log_computer)) {
    std::string computer = state.event_log_computer;
    while (computer.starts_with('\\')) computer.erase(0, 1);
    std::string warning[] = {computer, "EVENT LOG"};
    if (!log_event(kMsgOutputFailed, platform::os::EventType::kWarning, warning)) return false;
  }
  std::vector<std::string> strings;
  for (const std::u16string& insert : inserts) strings.push_back(utf8_of(insert));
  return log_event(id, type, strings);
}

}  // namespace faultreport
