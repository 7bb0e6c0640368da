// The maker's code set YMK as this stand-in defines it: single bytes of an
// EBCDIC code page (the kana form of IBM code page 930's single-byte part,
// or the Latin form of code page 939's), and JIS X 0208 characters as
// double bytes, row and cell each plus 0xA0, between the shift-out byte 0x28
// (or 0x38) and the shift-in byte 0x29. The PC side is Shift-JIS (code page
// 932).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ymk {

// The single-byte form: 1 the kana form (programs of code set 8), 0 the
// Latin form (code set 24).
enum Form : int32_t { kLatin = 0, kKana = 1 };

inline constexpr uint8_t kShiftOut = 0x28;
inline constexpr uint8_t kShiftOutAlternate = 0x38;
inline constexpr uint8_t kShiftIn = 0x29;

// Results of a text conversion, as the library's entries return them.
enum Result : int32_t {
  kConverted = 0,
  kNotOpen = 1,
  kNoRoom = 2,
  kBrokenSource = 3,
  kBadArgument = 4,
  kSubstituted = 258,  // converted, with substitutes for characters the other side lacks
};

// One byte each way; -1 when the byte has no counterpart.
int ebcdic_of_pc(uint8_t pc, Form form);
int pc_of_ebcdic(uint8_t ebcdic, Form form);

// One double-byte character each way; 0 when it has no counterpart.
uint16_t ymk_of_shift_jis(uint16_t shift_jis);
uint16_t shift_jis_of_ymk(uint16_t ymk);

bool is_shift_jis_lead(uint8_t byte);
bool is_shift_jis_trail(uint8_t byte);

// Whole texts. `produced` receives the bytes written, also when the result
// is an error.
Result pc_to_ymk(std::string_view pc, Form form, char* out, size_t capacity, size_t& produced);
Result ymk_to_pc(std::string_view ymk, Form form, char* out, size_t capacity, size_t& produced);

}  // namespace ymk
