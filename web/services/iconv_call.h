// One-shot code conversion through the outside iconv library: the library
// is found through the settings store (the folder in the value "insdir" of
// SOFTWARE\Karnell\VANTOR\Vantor, then vantoriconv in it) or by its
// fallback name iconvbridge, loaded for the call and unloaded after it.
#pragma once

#include <cstdint>

namespace websub {

inline constexpr int32_t kIconvOutput = 1024;

// Converts `input_length` bytes from `*input` into `output` (1,024 bytes,
// cleared first): 0, 4008 when the result was longer than 1,024 bytes (its
// first 1,024 kept), 3900 when no library, entry, code pair or conversion.
int32_t WBSUB_ICONV(const char* from_code, const char* to_code, const char** input, int32_t input_length,
                    char* output, int32_t* out_length);

}  // namespace websub
