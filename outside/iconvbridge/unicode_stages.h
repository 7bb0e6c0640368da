// The conversion library's own steps between Shift-JIS (Windows code page
// 932) and big-endian UCS-2, which the converters do not cover. They take
// the converters' calling form, so that a conversion can chain one of them
// with a converter entry (Shift-JIS -> UCS-2 -> UTF-8).
#pragma once

#include <cstdint>

#include "forms/aux/codeconv/conversion_handle.h"

namespace iconvbridge {

// Unmapped Shift-JIS codes stop with code 42; UCS-2 characters without a
// Shift-JIS form are replaced by the handle's substituteByte and counted.
int32_t shift_jis_to_ucs2(codeconv::ConversionHandle* handle, const uint8_t** input,
                          uint32_t* input_left, uint8_t** output, uint32_t* output_left);
int32_t ucs2_to_shift_jis(codeconv::ConversionHandle* handle, const uint8_t** input,
                          uint32_t* input_left, uint8_t** output, uint32_t* output_left);

}  // namespace iconvbridge
