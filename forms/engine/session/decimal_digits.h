// Decimal digits in fixed-width fields of records and settings.
#pragma once

#include <cstddef>
#include <cstdint>

namespace formengine {

// Whether each of the first length bytes of text is a digit 0 to 9.
inline bool all_digits(const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// The value of length digits (checked with all_digits first).
inline uint32_t digits_value(const char* text, size_t length) {
  uint32_t value = 0;
  for (size_t i = 0; i < length; ++i) value = value * 10 + static_cast<uint32_t>(text[i] - '0');
  return value;
}

}  // namespace formengine
