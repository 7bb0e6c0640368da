// The code check and conversion of every request name and value of a
// Shift-JIS program: which input code set the text is in, and its
// conversion into the output code set through the iconv library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "web/websub.h"

namespace websub {

// 1 printable text without double-byte characters, 0 text with them (or
// empty), -1 a byte outside the code. Tab, CR and LF count as printable.
// With `half_width_katakana` (@ZEV_WEB_IN_CODE=SJIS) the bytes X'A1' to
// X'DF' are Shift-JIS characters too.
int32_t WBSUB_IS_SJIS(std::string_view text, bool half_width_katakana = false);
int32_t WBSUB_IS_EUC(std::string_view text);

inline constexpr size_t kParameterRoom = 1024;  // a Shift-JIS program's names and values

// Results of the conversion.
enum ConversionResult : int32_t { kConverted = 0, kNotInCodeSets = 1, kConversionFailed = 2 };

// Converts a decoded text from the code set it is in to the output code
// set into `output` (at most 1,024 bytes; `cut` set when longer). A text
// in none of the code sets, or whose conversion failed, is copied.
int32_t WBSUB_DECODED_PARA_ICONV(WBSUB_WORK_AREA* work, std::string_view text, std::string* output, bool* cut);

// URL-decodes `raw`, cuts it to 1,024 bytes (`cut` set) and converts it.
int32_t WBSUB_PARA_ICONV(WBSUB_WORK_AREA* work, std::string_view raw, std::string* output, bool* cut);

// The stored form of a cut name or value: padded with blanks to 1,024 bytes
// and one blank more, so that its length 1,025 marks it as cut.
void mark_as_cut(std::string* text);

}  // namespace websub
