// National (UTF-16) data of a program as the character functions handle
// it: its byte order and national space from the program's national flags,
// and the system conversions between UTF-8 and UTF-16 with the system error
// codes their failures report.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/nucleus/intrinsics/intrinsics.h"

namespace intrinsics {

// System error codes of the conversions (reported in message 86).
constexpr uint32_t kErrorInvalidParameter = 87;
constexpr uint32_t kErrorInsufficientBuffer = 122;
constexpr uint32_t kErrorNoUnicodeTranslation = 1113;

struct NationalForm {
  bool big_endian;
  char16_t space;  // U+0020 or U+3000
};
NationalForm national_form(const PROGRAM_CONTROL_AREA* program);

char16_t read_unit(const uint8_t* at, bool big_endian);
void write_unit(uint8_t* at, char16_t unit, bool big_endian);
// Writes the units in the form's byte order; returns the bytes written.
int32_t write_units(std::u16string_view units, uint8_t* result, bool big_endian);
// Fills result[from, length) with national spaces while two bytes remain.
void pad_national(uint8_t* result, int32_t from, int32_t length, NationalForm form);
// Fills result[from, length) with the byte.
void pad_bytes(uint8_t* result, int32_t from, int32_t length, uint8_t byte);

// UTF-8 to UTF-16, failing on invalid input (1113) or on more than
// `capacity` units (122); 0 on success.
uint32_t utf8_to_units(std::string_view text, size_t capacity, std::u16string* units);
// UTF-16 to UTF-8 into result[0, capacity): failing on unpaired surrogates
// (1113), on more than `capacity` bytes (122) or on an empty text (87); 0 on
// success with *written bytes.
uint32_t units_to_utf8(std::u16string_view units, uint8_t* result, int32_t capacity, int32_t* written);

}  // namespace intrinsics
