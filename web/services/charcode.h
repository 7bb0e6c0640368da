// Conversions between UTF-8, UCS-2 little-endian and Shift-JIS (the
// system's multibyte code page, 932) for the web library's texts.
#pragma once

#include <cstdint>

#include "web/websub.h"

namespace websub {

// The modes of WBSUB_CONVERT_CHARCODE.
enum ConvertMode : int32_t {
  kUtf8ToUcs2 = 1,
  kUtf8ToSjis = 3,
  kUcs2ToUtf8 = 17,
  kUcs2ToSjis = 19,
  kSjisToUtf8 = 33,
  kSjisToUcs2 = 34,
};

// Converts `input` (`input_length` units: 16-bit for UCS-2, bytes
// otherwise) into `output` of `output_size` units, setting `out_length`.
// 0, or -1 when nothing was converted (with `report`: WBSUB_RESULT the
// mode's code and the trace lines). A character without a Shift-JIS form
// becomes "_" (mode 3 reports 3211 and still succeeds); invalid input
// sequences are refused.
int32_t WBSUB_CONVERT_CHARCODE(WBSUB_WORK_AREA* work, const void* input, int32_t input_length, void* output,
                               int32_t output_size, int32_t* out_length, int32_t mode, bool report);

}  // namespace websub
