// Check characters of the linear symbologies.
#pragma once

#include <cstdint>

#include "forms/barcode/frame/linear_layout.h"

namespace barsymbols {

// Modulo 10 with weights 3 and 1 from the rightmost digit (EAN, UPC, the
// 2 of 5 family): the check digit "0"-"9", or 0 when a NUL byte is met
// among the first `count` bytes.
char CheckMod10W3(const char* digits, int32_t count);

// NW-7 (modulo 16 over the places in the NW-7 table, lower case letters read
// as upper case) and Code 39 (modulo 43, "*" skipped): 1 with the check
// character in *out, 0 when a character is not in the table.
int CheckMod16(const char* characters, int32_t count, const PatternEntry* nw7_table, char* out);
int CheckMod43(const char* characters, int32_t count, const PatternEntry* code39_table,
               char* out);

// Code 128: the start value (103-105 counting as 0-2) plus each following
// value times its place, modulo 103.
int32_t CheckMod103(const uint8_t* values, int32_t count);

}  // namespace barsymbols
