/*
 * Moves UTF-16 units in and out of program storage one byte at a time, so items need no alignment
 * and the host's byte order plays no part. The byte count from write_units serves as the start for
 * pad_national. The UTF-8 conversions leave storage order to those helpers and return failures as
 * codes, reporting nothing themselves.
 */
#include "runtime/nucleus/intrinsics/text_and_national/national_data.h"

#include <cstring>

#include "platform/os/codepages/code_page.h"

namespace intrinsics {

NationalForm national_form(const PROGRAM_CONTROL_AREA* program) {
  return NationalForm{(program->national_flags & NATIONAL_BIG_ENDIAN) != 0,
                      (program->national_flags & NATIONAL_SPACE_IS_ASCII) != 0 ? u' ' : u'\u3000'};
}

char16_t read_unit(const uint8_t* at, bool big_endian) {
  return big_endian ? static_cast<char16_t>(at[0] << 8 | at[1]) : static_cast<char16_t>(at[1] << 8 | at[0]);
}

void write_unit(uint8_t* at, char16_t unit, bool big_endian) {
  at[big_endian ? 0 : 1] = static_cast<uint8_t>(unit >> 8);
  at[big_endian ? 1 : 0] = static_cast<uint8_t>(unit);
}

int32_t write_units(std::u16string_view units, uint8_t* result, bool big_endian) {
  for (size_t i = 0; i < units.size(); ++i) write_unit(result + 2 * i, units[i], big_endian);
  return static_cast<int32_t>(units.size() * 2);
}

// An odd last byte stays as it was: from 2 with length 5 writes bytes 2 and 3 only.
void pad_national(uint8_t* result, int32_t from, int32_t length, NationalForm form) {
  for (int32_t i = from; i + 2 <= length; i += 2) write_unit(result + i, form.space, form.big_endian);
}

// Without the test, a start past the end would give memset a huge unsigned size.
void pad_bytes(uint8_t* result, int32_t from, int32_t length, uint8_t byte) {
  if (from < length) std::memset(result + from, byte, static_cast<size_t>(length - from));
}

uint32_t utf8_to_units(std::string_view text, size_t capacity, std::u16string* units) {
  auto converted = platform::os::utf8_to_utf16(text);
  if (!converted) return kErrorNoUnicodeTranslation;
  // Counts units, not characters: U+1F600 needs two.
  if (converted->size() > capacity) return kErrorInsufficientBuffer;
  *units = std::move(*converted);
  return 0;
}

uint32_t units_to_utf8(std::u16string_view units, uint8_t* result, int32_t capacity, int32_t* written) {
  *written = 0;
  if (units.empty()) return kErrorInvalidParameter;
  auto converted = platform::os::utf16_to_utf8(units);
  if (!converted) return kErrorNoUnicodeTranslation;
  // Negative capacity is tested first because the cast would make it huge.
  if (capacity < 0 || converted->size() > static_cast<size_t>(capacity)) return kErrorInsufficientBuffer;
  std::memcpy(result, converted->data(), converted->size());
  *written = static_cast<int32_t>(converted->size());
  return 0;
}

}  // namespace intrinsics
