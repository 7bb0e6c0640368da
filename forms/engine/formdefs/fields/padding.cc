// Alignment padding and the effective length of converted texts.
#include <cstring>

#include "forms/engine/formdefs/fields/field_conversion.h"

namespace formdefs {

int32_t fcpad(uint8_t* position, uint32_t total, uint32_t kind, ConvSettings* settings) {
  uint32_t count = 0;
  switch (kind) {
    case 0: break;
    case 1: count = 2; break;
    case 2: count = total % 4 != 0 ? 8 - total % 4 : 4; break;
    case 3: count = total % 256 != 0 ? 256 - total % 256 : 0; break;
    default: return kUnconvertible;
  }
  if (count > 0) std::memset(position, 0xFF, count);
  settings->output_length = static_cast<uint16_t>(count);
  return 0;
}

uint32_t fctextlen(const uint8_t* text, const ConvSettings* settings, uint32_t length) {
  const uint8_t target = settings->code_pair & 0x0F;
  if (target == 5 || target == 6) {
    for (uint32_t at = 0; at + 1 < length; at += 2) {
      if (text[at] == 0 && text[at + 1] == 0) return at;
    }
    return length;
  }
  while (length > 0 && text[length - 1] == 0) --length;
  return length;
}

}  // namespace formdefs
