// What every value move routine shares: its signature, its result record in
// the per-call work pool, the truncation warning and the character forms of
// the debuggee's data.
//
// A routine takes the source operand (descriptor, numeric attributes, value
// record), the target operand (descriptor, numeric attributes or none) and
// the caller's message slot. It hangs a new value record on the target and
// answers 0 (a warning may stand in the slot) or 100 (memory shortage; the
// target's payload may hold a partly filled record). Input the dispatcher
// never produces is an internal error.
#pragma once

#include <cstddef>
#include <cstdint>

#include "debugger/engine/operands/syntax/message_records.h"
#include "debugger/engine/operands/syntax/parsed_records.h"
#include "debugger/engine/operands/syntax/value_records.h"

namespace debugengine {

inline constexpr uint16_t kMoveDone = 0;
inline constexpr uint16_t kMoveShortage = 100;
inline constexpr uint16_t kValueTruncated = 4617;

using move_routine = uint16_t (*)(operand_rec* source, operand_rec* target, msg_rec** slot);

// Character constants of the debuggee's data: ASCII, or EBCDIC under the
// session's EBCDIC switch.
struct char_forms {
  uint8_t space;
  uint8_t zero;
  uint8_t plus;
  uint8_t minus;
  uint8_t point;
  uint8_t comma;
  uint8_t exponent;
};
const char_forms& mov_char_forms(bool ebcdic);
// The forms of the current session, and its switch as a code-set byte.
const char_forms& mov_session_chars();
uint8_t mov_session_code_set();
// Whether a value whose code-set byte is `code_set` holds EBCDIC: one made
// while the session's EBCDIC switch was on, read while it still is.
bool mov_value_in_ebcdic(uint8_t code_set);

// Puts message 4617 into the slot when there is one and it is still empty;
// a message already there is kept. 0, or 100 without memory for it.
uint16_t mov_warn_truncated(msg_rec** slot);

// A zero-filled record of `size` bytes in pool 0, hung on the target as its
// payload; null without memory.
void* mov_new_result(operand_rec* target, size_t size);

// A result record of a fixed layout with `length` data bytes after it (the
// text, national, byte and digit kinds), its kind and length set.
template <typename Fixed>
Fixed* mov_result(operand_rec* target, uint32_t kind, uint32_t length = 0) {
  auto* made = static_cast<Fixed*>(mov_new_result(target, sizeof(Fixed) + length));
  if (made == nullptr) return nullptr;
  made->kind = kind;
  if constexpr (requires { made->length; }) made->length = length;
  return made;
}

// The data bytes after a record's fixed part.
template <typename Fixed>
uint8_t* value_bytes_of(Fixed* record) {
  return reinterpret_cast<uint8_t*>(record) + sizeof(Fixed);
}
template <typename Fixed>
const uint8_t* value_bytes_of(const Fixed* record) {
  return reinterpret_cast<const uint8_t*>(record) + sizeof(Fixed);
}

// The bytes, length and ALL flag of a value of a variable kind (texts,
// national texts, bytes and the digit kinds).
struct text_view {
  const uint8_t* bytes;
  uint32_t length;
  uint16_t all;
};
text_view mov_text_of(const void* payload);

// The operand's category, and whether its numeric attributes say JUSTIFIED
// RIGHT (first flag byte, bit 5).
inline uint8_t mov_category(const operand_rec* operand) { return operand->desc->category; }
inline bool mov_justified_right(const operand_rec* operand) {
  return operand->numeric != nullptr && (operand->numeric->flags_1 & 0x20) != 0;
}

}  // namespace debugengine
