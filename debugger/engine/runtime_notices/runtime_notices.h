// The runtime's notifications: a stop on its hook QTR7LKTC read out of the
// debuggee (the notification record's address in rdi, a value in rsi),
// turned into engine records and acknowledged.
#pragma once

#include <cstdint>

namespace debugengine {

// The notification of the thread that stopped at the hook: 1-8 (201, 202,
// 200, 203, 204 messages, 206 driver text, 207 program report, 208 object
// exception) with its value and data (held in pool 3), 0 for none or a
// record whose head cannot be read. Fields behind the head that cannot be
// read are the debuggee's damage: the notification comes without them.
// An answer-awaited flag is cleared in the debuggee.
uint16_t rtq_decode_notification(uint32_t thread, uint64_t* value, void** data);

}  // namespace debugengine
