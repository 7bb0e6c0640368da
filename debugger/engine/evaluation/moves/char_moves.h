// The character move engine most moves into text, national, zoned and raw
// targets use: a field filled, then the source copied in once or repeated,
// from the left or justified right, cut to the field with warning 4617.
#pragma once

#include <cstdint>

#include "debugger/engine/operands/syntax/message_records.h"

namespace debugengine {

// What the field holds before the source is copied in.
enum : uint8_t {
  kFillNone = 0,       // the field keeps its bytes
  kFillZeroBytes = 1,  // 0x00
  kFillSpaces = 2,     // the session's space
  kFillDigitZeros = 3, // the session's character zero
  kFillNational = 4,   // the double-byte space of the code-set class
};

// Copies `source` into the field after filling it by `fill_kind`. `repeat`
// (an ALL value) lays copies until the field is full, the last one cut;
// `right` justifies at the field's end, dropping a longer source's leading
// bytes (else its trailing ones). A source longer than the field puts 4617
// into `slot` when one is given and empty. `code_class` and `half_width`
// choose the double-byte space of fill kind 4; a class without one is an
// internal error. 0, or 100 without memory for the warning.
uint16_t cnv_move_chars(const uint8_t* source, uint32_t source_length, uint16_t repeat, uint8_t right,
                        uint8_t fill_kind, uint8_t* target, uint32_t target_length, msg_rec** slot,
                        uint16_t code_class, uint8_t half_width);

// The national space of a code-set class (129-134), by the half-width flag;
// false for a class without one.
bool mov_national_space(uint16_t code_class, bool half_width, uint8_t space[2]);

}  // namespace debugengine
