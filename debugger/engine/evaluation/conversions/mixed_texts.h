// Conversions of the program's mixed texts through the front end's three
// conversion procedures (the session's cnv_proc). A mixed text is a run of
// units, tried in this order at each position: an escape notation (7 bytes)
// that the escape recognizer accepts, a double-byte character (2 bytes) that
// the double-byte converter accepts, a single-byte character. Results come
// from pool 1 (an empty result is null), work blocks from pool 0.
#pragma once

#include <cstdint>

namespace debugengine {

// 0: *result = each byte through the single-byte converter; 1: a byte has
// no conversion (nothing returned); 100: no memory.
int cnv_map_bytes(const uint8_t* bytes, uint32_t length, uint16_t code_set, uint8_t** result);

// 0: one 16-bit character (memory order) per unit; 1: a unit is a
// single-byte character; 100: no memory.
int cnv_to_double_byte(const uint8_t* text, uint32_t length, uint8_t** result, uint32_t* result_length);
// The byte length cnv_to_double_byte gives; 0 when it would give 1.
uint32_t cnv_double_byte_length(const uint8_t* text, uint32_t length);

// Shifted form: runs of double-byte characters between 0x28 and 0x29,
// single-byte characters (converted for `code_set`) outside them; no empty
// run is written. 0 done; 1 a single-byte character has no conversion; 100
// no memory.
inline constexpr uint8_t kRunOpen = 0x28, kRunClose = 0x29;
int cnv_to_shifted(const uint8_t* text, uint32_t length, uint16_t code_set, uint8_t** result,
                   uint32_t* result_length);
// The length cnv_to_shifted gives; 0 when it would give 1.
uint32_t cnv_shifted_length(const uint8_t* text, uint32_t length, uint16_t code_set);

// 1 when the substitute mark 0x81 0xAC stands where the escape recognizer
// accepts an escape; else 0.
int cnv_has_substitute(const uint8_t* text, uint32_t length);

}  // namespace debugengine
