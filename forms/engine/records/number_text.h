// Twelve decimal digits as a 5-byte big-endian binary number and back.
#pragma once

#include <cstdint>

#include "forms/engine/result/error_context.h"

extern "C" {
// 0, or -1 with "37" detail 0x2070 for a character that is not a digit.
int32_t zqccm214_ntob(ZqErrCtx* ctx, uint8_t* out, const char* text);
}

namespace formengine {
// Five bytes as 5 + 8 decimal digits (13 characters, no terminator).
void binary_to_digits(const uint8_t* in, char* text);
}  // namespace formengine
