// Results and fatal errors in the event log, under the source "Quorvane
// ZIVE" with the message identifier as event identifier and the inserts as
// the event's strings. A computer named with -l other than this one gets
// the event in its syslog; when it cannot be reached, the event goes to the
// local log after the warning 0x80000004 that says so.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/os/logs/event_log.h"

namespace faultreport {

inline constexpr char kEventSource[] = "Quorvane ZIVE";

// True when logged.
bool write_event_log(uint32_t id, platform::os::EventType type, std::span<const std::u16string> inserts);

// Whether `computer` (with or without leading backslashes) names this computer.
bool is_local_computer(std::string_view computer);

}  // namespace faultreport
