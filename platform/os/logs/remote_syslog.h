// Events for another computer's log, sent to that computer's syslog
// service as RFC 5424 messages: over UDP (the default) or TCP with octet
// counting (RFC 6587), to port 514 unless COBPLAT_EVENTLOG_PORT names
// another; COBPLAT_EVENTLOG_PROTOCOL "tcp" chooses TCP. A message is
//   <PRI>1 TIMESTAMP HOSTNAME APP-NAME PROCID MSGID [event@32473 ...] MSG
// with the user facility and the event type's severity, the time in UTC to
// the millisecond, the source (spaces as '_') as APP-NAME, the event
// identifier as MSGID, the source, type and category as structured data,
// and the same escaped text the local log holds as MSG.
#pragma once

#include <string>
#include <string_view>

namespace platform::os {

struct EventRecord;

// The RFC 5424 message of an event whose local-log text is `text`.
std::string remote_syslog_message(const EventRecord& event, std::string_view text);

// True when the message was handed to the computer's syslog service (for
// TCP: the connection was accepted and the message sent); false with the
// last error 1722 (the server is unavailable) when the name does not
// resolve, no connection is accepted or the send fails.
bool send_remote_syslog(std::string_view computer, const std::string& message);

}  // namespace platform::os
