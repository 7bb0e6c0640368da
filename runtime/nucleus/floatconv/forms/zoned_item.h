// Zoned decimal items as the conversions write them: every byte but the last
// carries the digit zone, the last carries the sign zone.
#pragma once

#include "runtime/nucleus/floatconv/floatconv.h"

namespace floatconv {

// Writes D digit characters ("0".."9") as a zoned item. The last byte takes
// the negative zone only when `negative` is set and a digit is not zero.
void write_zoned(const PROGRAM_CONTROL_AREA* control, void* item, const char* digits,
                 int count, bool negative);

}  // namespace floatconv
