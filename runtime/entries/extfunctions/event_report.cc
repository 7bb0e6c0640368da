// COB_REPORT_EVENT: an entry in the event log, under the caller's source
// name (or "Quorvane Application"), with the caller's message as its one
// string and the caller's raw data. @ZEV_MESSAGE of the form EVENTLOG(name)
// or ALL(name) names another computer, whose syslog gets the entry; one that
// cannot be reached gives 99 with 1722 (the server is unavailable).

#include <span>
#include <string>

#include "platform/os/processes/environment.h"
#include "platform/os/logs/event_log.h"
#include "platform/os/processes/os_version.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"
#include "runtime/entries/extfunctions.h"
#include "runtime/entries/extfunctions/event_text.h"

namespace extfunctions {
namespace {

using platform::os::EventType;

enum : int32_t { kWritten = 0, kBadNumber = 1, kBadType = 2, kNotNt = 3, kFailed = 99 };

constexpr size_t kMessageVariableCapacity = 556;
constexpr size_t kComputerNameLimit = 256;
constexpr char kDefaultSource[] = "Quorvane Application";

// The computer @ZEV_MESSAGE names; empty for the local computer.
std::string target_computer() {
  std::optional<std::string> value = platform::os::get_environment("@ZEV_MESSAGE");
  // A value that does not fit the variable's buffer is not read at all.
  if (!value || value->size() >= kMessageVariableCapacity) return {};
  std::string_view text = *value;
  for (std::string_view word : {std::string_view("EVENTLOG"), std::string_view("ALL")}) {
    if (!text.starts_with(word)) continue;
    std::string_view rest = text.substr(word.size());
    if (rest.size() < 3 || rest.front() != '(' || rest.back() != ')') return {};
    return std::string(rest.substr(1, std::min(rest.size() - 2, kComputerNameLimit)));
  }
  return {};
}

bool blank_source(const EventReportRecord& record, char fill) {
  return record.source[0] == 0 || trim_fill({record.source, sizeof record.source}, fill).empty();
}

int32_t failed(EventReportRecord* record, uint32_t error) {
  record->detail = static_cast<int32_t>(error);
  return kFailed;
}

}  // namespace
}  // namespace extfunctions

int32_t COB_REPORT_EVENT(EventReportRecord* record) {
  using namespace extfunctions;
  record->detail = 0;
  std::optional<platform::os::OsVersion> version = platform::os::os_version();
  if (!version) return failed(record, platform::os::last_error());
  if (!version->nt_family) return kNotNt;
  std::string computer = target_computer();

  int32_t code = QTRBGRCS(0);
  char fill = fill_character(code);
  PCB* pcb = QTR1PCBD();
  int32_t error = 0;
  std::string source = kDefaultSource;
  if (!blank_source(*record, fill)) {
    std::optional<std::string> text =
        event_text(pcb, code, trim_fill({record->source, sizeof record->source}, fill), 256, &error);
    if (!text) return failed(record, static_cast<uint32_t>(error));
    source = *text;
  }

  if (record->event_number > 999) return kBadNumber;
  static constexpr EventType kTypes[] = {EventType::kInformation, EventType::kWarning, EventType::kError};
  if (record->event_type > 2) return kBadType;

  std::optional<std::string> message =
      event_text(pcb, code, trim_fill({record->message, sizeof record->message}, fill), 1024, &error);
  if (!message) return failed(record, static_cast<uint32_t>(error));
  if (record->data_length != 0 && record->data == nullptr) return failed(record, platform::os::kErrorInvalidParameter);

  std::string_view strings[] = {*message};
  platform::os::EventRecord event;
  event.source = source;
  event.type = kTypes[record->event_type];
  event.event_id = record->event_number | 0xE0000000u;
  event.strings = strings;
  event.data = {static_cast<const uint8_t*>(record->data), record->data_length};
  event.computer = computer;
  platform::os::set_last_error(0);
  if (!platform::os::report_event(event)) {
    uint32_t reason = platform::os::last_error();
    return failed(record, reason != 0 ? reason : platform::os::kErrorAccessDenied);
  }
  return kWritten;
}
