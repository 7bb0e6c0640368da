/*
 * Builds a zoned item from digit characters in two passes: each byte first gets the digit zone,
 * then the last byte's zone is replaced by the sign, once it is known whether a digit was nonzero.
 */
#include "runtime/nucleus/floatconv/forms/zoned_item.h"

#include <cstdint>

#include "runtime/nucleus/floatconv/forms/code_set.h"

namespace floatconv {

void write_zoned(const PROGRAM_CONTROL_AREA* control, void* item, const char* digits,
                 int count, bool negative) {
  if (count <= 0) return;
  const bool ebcdic = is_ebcdic_type(control);
  const uint8_t digit_zone = ebcdic ? 0xF0 : 0x30;
  const uint8_t positive_zone = ebcdic ? 0xC0 : 0x40;
  const uint8_t negative_zone = ebcdic ? 0xD0 : 0x50;
  auto* out = static_cast<uint8_t*>(item);
  bool any_digit = false;
  for (int i = 0; i < count; ++i) {
    const uint8_t digit = static_cast<uint8_t>(digits[i] - '0');
    any_digit = any_digit || digit != 0;
    out[i] = static_cast<uint8_t>(digit_zone | digit);
  }
  const uint8_t sign_zone = negative && any_digit ? negative_zone : positive_zone;
  // Keeps the digit and swaps the zone: a negative ASCII 5 goes from 0x35 to 0x55.
  out[count - 1] = static_cast<uint8_t>(sign_zone | (out[count - 1] & 0x0F));
}

}  // namespace floatconv
