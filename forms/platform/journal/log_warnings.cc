// Warnings of the print log, written to the event log under the source
// "Zeld" with the error number in parentheses when it is nonzero.
#include <string>
#include <string_view>

#include "forms/platform/journal/journal_internal.h"
#include "platform/os/logs/event_log.h"

namespace printjournal {

void warn(LogTbl*, const char* text, int64_t number) {
  std::string message = text;
  if (number != 0) message += " (" + std::to_string(number) + ")";
  std::string_view strings[] = {message};
  platform::os::EventRecord event;
  event.source = "Zeld";
  event.type = platform::os::EventType::kWarning;
  event.strings = strings;
  platform::os::report_event(event);
}

void switch_file_output_off(LogTbl* table) { table->flags &= ~(kLogCollectionMode | kLogFileOutputMask); }

}  // namespace printjournal
