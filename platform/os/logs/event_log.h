// The event log. Every event goes to the system log under its source's name;
// when COBPLAT_EVENTLOG_FILE names a file, one line per event is appended to
// it as well, so that tests and operators can read what was reported:
//   source|type|category|event id|string;string...|data[|computer]
// where type is error, warning or information and the data bytes are written
// as text, with '\', '|', ';' and bytes outside printable ASCII as \xHH.
// An event meant for another computer's log goes to that computer's syslog
// service (remote_syslog.h) and to neither local log; one that names this
// computer is written locally with the name as a seventh field.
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

// "error", "warning" or "information".
std::string_view event_type_name(EventType type);

// Whether `computer` (with or without leading backslashes; empty, ".",
// "localhost" or this computer's name in any case) names this computer.
bool names_this_computer(std::string_view computer);

// False when the source cannot be registered (fault point "event_source")
// and nothing was written, or when another computer's log cannot be
// reached (last error 1722).
bool report_event(const EventRecord& event);

// An event with strings and no data or category, for `computer` (empty:
// this computer).
bool report_event_strings(std::string_view source, EventType type, uint32_t event_id,
                          std::span<const std::string> strings, std::string_view computer = {});

}  // namespace platform::os
