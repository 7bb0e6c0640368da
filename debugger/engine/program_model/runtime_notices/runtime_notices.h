// The runtime's notifications: a stop on its hook QTR7LKTC read out of the
// debuggee (the notification record's address in rdi, a value in rsi),
// turned into engine records and acknowledged.
#pragma once

#include <cstdint>

namespace debugengine {

// The notification of the thread that stopped at the hook: 1-8 (201, 202,
// 200, 203, 204 messages, 206 driver text, 207 program report, 208 object
// exception) with its value and data (held in pool 3), 0 for none or a
// record whose head cannot be read. A field behind a readable head that
// cannot be read ends the call with its internal error (below), an
// exception kind other than 0 and 1 with 11918. An answer-awaited flag is
// cleared in the debuggee.
uint16_t rtq_decode_notification(uint32_t thread, uint64_t* value, void** data);

// The internal errors of unreadable fields, in reading order. Each record
// behind a head is read whole, so its first field's number names it.
enum : uint16_t {
  kUnreadableMessageRecord = 11906,  // 204: count, entry array, value
  kUnreadableMessageEntry = 11909,   // 204: an entry of the array
  kUnreadableMessageText = 11910,    // 204: an entry's text
  kUnreadableDriverRecord = 11911,   // 206: text address, value
  kUnreadableDriverText = 11913,     // 206: the text
  kUnreadableReportRecord = 11914,   // 207: block address, value
  kUnreadableReportBlock = 11916,    // 207: the 112-byte block
  kUnreadableException = 11917,      // 208: kind, code, text address, value, its text
  kUnknownExceptionKind = 11918,     // 208: a kind other than 0 and 1
};

}  // namespace debugengine
