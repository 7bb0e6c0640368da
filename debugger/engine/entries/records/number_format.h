// Decimal digits of a 16-bit number into a bounded field.
#pragma once

#include <cstdint>

namespace debugengine {

// Writes the digits of `number` (no terminator) when they fit the room
// *length holds, and stores their count there: 1. When they do not fit: 0,
// destination and length unchanged. `plain` chooses between two formats
// that give the same digits.
int svc_format_number(uint16_t number, uint16_t plain, uint16_t* length, char* destination);

}  // namespace debugengine
