// Zoned decimal fields between the three number forms: form 1 EBCDIC
// (digits 0xF0 to 0xFF, signs 0xC_ and 0xD_ in the last byte), form 2 ASCII
// with 0x4_ and 0x5_ signs, form 3 ASCII with "{", "}" and letter signs.
#include <cstring>
#include <optional>

#include "forms/engine/formdefs/fields/field_conversion.h"
#include "forms/engine/formdefs/format/form_format.h"

namespace formdefs {
namespace {

uint8_t blank_of(uint8_t form) { return form == 1 ? 0x40 : 0x20; }

std::optional<uint8_t> digit(uint8_t b, uint8_t from, uint8_t to) {
  const bool ebcdic_digit = b >= 0xF0;
  const bool ascii_digit = b >= 0x30 && b <= 0x3F;
  if (from == 1) return ebcdic_digit ? std::optional<uint8_t>(b & 0x3F) : std::nullopt;
  if (!ascii_digit) return std::nullopt;
  return to == 1 ? static_cast<uint8_t>(b | 0xC0) : b;
}

std::optional<uint8_t> sign(uint8_t b, uint8_t from, uint8_t to) {
  const uint8_t high = b & 0xF0;
  if (from == 1) {
    if (high != 0xC0 && high != 0xD0) return std::nullopt;
    if (to == 2) return static_cast<uint8_t>(b - 0x80);
    if (b == 0xC0) return '{';
    if (b == 0xD0) return '}';
    if (high == 0xC0) return static_cast<uint8_t>(b - 0x80);
    if (b <= 0xD9) return static_cast<uint8_t>(b + 0x79);
    return std::nullopt;
  }
  if (from == 2) {
    if (high != 0x40 && high != 0x50) return std::nullopt;
    if (to == 1) return static_cast<uint8_t>(b + 0x80);
    if (b == 0x40) return '{';
    if (b == 'P') return '}';
    return high == 0x40 ? b : static_cast<uint8_t>(b - 7);
  }
  if (b == '{') return static_cast<uint8_t>(to == 1 ? 0xC0 : 0x40);
  if (b == '}') return static_cast<uint8_t>(to == 1 ? 0xD0 : 'P');
  if (b >= 0x40 && b <= 0x49) return static_cast<uint8_t>(to == 1 ? b + 0x80 : b);
  if (b >= 0x4A && b <= 0x5F) return static_cast<uint8_t>(to == 1 ? b + 0x87 : b + 7);
  return std::nullopt;
}

}  // namespace

int32_t fcconvzoned(const uint8_t* input, uint8_t* output, uint32_t width, ConvSettings* settings,
                    FormDefError* error) {
  const uint8_t from = settings->source_number_form;
  const uint8_t to = settings->target_number_form;
  if (from < 1 || from > 3 || to < 1 || to > 3) {
    record_error(error, kUnconvertible);
    return kUnconvertible;
  }
  if (width == 0) return 0;
  if (input[0] == 0x00) {
    std::memset(output, 0x00, width);
    settings->zoned_result = 0;
    return 0;
  }
  if (input[0] == blank_of(from)) {
    std::memset(output, blank_of(to), width);
    settings->zoned_result = 1;
    return 0;
  }
  settings->zoned_result = 2;
  if (from == to) {
    std::memmove(output, input, width);
    return 0;
  }
  for (uint32_t at = 0; at < width; ++at) {
    std::optional<uint8_t> converted = digit(input[at], from, to);
    if (!converted && at + 1 == width) converted = sign(input[at], from, to);
    if (!converted) {
      record_error(error, kUnconvertible);
      return kUnconvertible;
    }
    output[at] = *converted;
  }
  return 0;
}

}  // namespace formdefs
