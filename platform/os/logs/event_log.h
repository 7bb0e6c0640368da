// The event log. Every event goes to the system log under its source's name;
// when COBPLAT_EVENTLOG_FILE names a file, one line per event is appended to
// it as well, so that tests and operators can read what was reported:
//   source|type|category|event id|string;string...|data[|computer]
// where type is error, warning or information and the data bytes are written
// as text, with '\', '|', ';' and bytes outside printable ASCII as \xHH.
// There is no remote event log: an event meant for another computer's log
// goes to the local one, with that computer's name as a seventh field.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform::os {

enum class EventType { kError, kWarning, kInformation };

struct EventRecord {
  std::string_view source;
  EventType type = EventType::kError;
  uint16_t category = 0;
  uint32_t event_id = 0;
  std::span<const std::string_view> strings;
  std::span<const uint8_t> data;
  std::string_view computer;            // empty: the local computer
};

// False when the source cannot be registered (fault point "event_source")
// and nothing was written.
bool report_event(const EventRecord& event);

// An event of the local computer with strings and no data or category.
bool report_event_strings(std::string_view source, EventType type, uint32_t event_id,
                          std::span<const std::string> strings);

}  // namespace platform::os
