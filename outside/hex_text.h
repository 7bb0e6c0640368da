// Bytes as upper-case hexadecimal, as the stand-ins write them into their
// records and logs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace outside {

inline std::string hex(const void* data, size_t length) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < length; ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

}  // namespace outside
