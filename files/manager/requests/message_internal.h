// What the file manager itself needs to know about the current message
// beyond the exported builder and scanner entries.
#pragma once

#include <cstdint>
#include <vector>

#include "files/manager/filekeeper.h"

namespace filekeeper {

// The last status: 0 after each Init*, 0x990 once a build step did not fit.
FmResultCode message_status();
// False when the last scan found a length that ran past the buffer; the
// parameters before that point are indexed, nothing behind it.
bool message_well_formed();
uint8_t* message_buffer();
uint32_t message_capacity();

// Reads a parameter of a message without disturbing the current message:
// false when the message has no such parameter (or is not sound).
bool peek_parameter(const uint8_t* buffer, uint32_t capacity, uint8_t id, uint32_t* number);
// Bytes of a message: type, total-length field and parameters; 0 when its
// total-length field does not fit `capacity`.
uint32_t message_size(const uint8_t* buffer, uint32_t capacity);

// The current message's state, kept aside while the process mutex is let go
// (another thread's request changes it meanwhile) and put back after.
std::vector<uint8_t> save_message_state();
void restore_message_state(const std::vector<uint8_t>& bytes);

// The bytes a result or information code takes in an answer: status-30
// codes three or four, others one or two (the bytes above are not sent).
uint32_t code_length(FmResultCode code);
// A code as the scan of an answer that carries it gives it back.
FmResultCode code_as_answered(FmResultCode code);

// Starts an answer that carries only a result (and an information code when
// `information` is not 0).
void answer(FmResultCode result, FmResultCode information = 0);

}  // namespace filekeeper
