#include "files/manager/library/error_event.h"

#include <cstdint>

#include "platform/os/logs/event_log.h"
#include "platform/os/processes/os_version.h"

namespace filekeeper {

void report_error_text(std::string_view text) {
  // One text buffer of 100 characters is reused for every report.
  static char buffer[kErrorTextLimit];
  std::size_t length = text.size() < kErrorTextLimit ? text.size() : kErrorTextLimit;
  text.copy(buffer, length);

  auto version = platform::os::os_version();
  if (!version || !version->nt_family) return;
  std::string_view strings[] = {kEventTitle};
  platform::os::EventRecord event;
  event.source = kEventSource;
  event.type = platform::os::EventType::kError;
  event.strings = strings;
  event.data = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(buffer), length);
  platform::os::report_event(event);
}

}  // namespace filekeeper
