// The length rule of every length field a program may leave at zero: a
// given length is used up to the item's size; zero (or a negative length,
// reported) takes the item's length without its trailing fill, which
// depends on the item kind.
#pragma once

#include <cstdint>

#include "web/websub.h"

namespace websub {

// Item kinds: "1" single-byte alphanumeric, "2" EUC national, "3" Shift-JIS
// national, "6" UTF-8 alphanumeric, "7" UCS-2 little-endian national.
//
// The length to use of `data` (`size` bytes). A given length above the
// size reports `too_long_code` and gives the size; a negative one reports
// `negative_code` and trims. Trimmed: kinds "1", "6" and others drop
// blanks and zero bytes; "2" also X'A1A1', "3" also X'8140'; "7" drops
// national spaces (16-bit units).
int32_t WBSUB_ITEM_LENGTH(WBSUB_WORK_AREA* work, const char* data, int32_t size, int32_t given, char kind,
                          int32_t negative_code, int32_t too_long_code);

}  // namespace websub
