// Fixed-width decimal and hexadecimal texts of 32-bit numbers and back, and
// Base64 with CR LF line breaks. Plain functions without state.
#pragma once

#include <cstdint>

#include "forms/platform/printplatform.h"

PRINTPLATFORM_API void ExZqStrBinToStr(char* target, uint8_t blank, uint32_t value, int32_t width);
PRINTPLATFORM_API int32_t ExZqStrStrToBin(const char* text, int32_t n, uint32_t* value);
PRINTPLATFORM_API int32_t ExZqStrHexstrToBin(const char* text, int32_t n, uint32_t* value);
PRINTPLATFORM_API int32_t ExZqStrBinToHexstr(uint32_t value, int32_t byte_count, char* target);
PRINTPLATFORM_API uint32_t ExZqStrBase64BinToStrleng(uint32_t byte_count, uint32_t line_length);
PRINTPLATFORM_API uint32_t ExZqStrBase64StrToBinleng(uint32_t text_length);
PRINTPLATFORM_API int32_t ExZqStrBase64Encode(const uint8_t* source, uint32_t byte_count, char* target,
                                              uint32_t* target_length, uint32_t line_length);
PRINTPLATFORM_API int32_t ExZqStrBase64Decode(const char* source, uint32_t text_length, uint8_t* target,
                                              uint32_t* target_length);
