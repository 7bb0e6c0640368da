// Small text routines shared by the web library's parsers and entries.
#pragma once

#include <cstdint>

#include "web/websub.h"

namespace websub {

// Bytes of the character that begins with `first` under item kind `kind`:
// "1" and "2" follow EUC (X'A1'-X'FE' and X'8E' two bytes, X'8F' three),
// "3" Shift-JIS (X'81'-X'9F', X'E0'-X'FC' two bytes); otherwise 1.
int32_t WBSUB_CHAR_LENGTH(uint8_t first, char kind);

// Separator modes of WBSUB_SPLIT_BASENAME.
inline constexpr char kSeparatorsBoth = '1', kSeparatorBackslash = '2', kSeparatorSlash = '3';

// The base name of a path: its length, with `*start` where it begins. The
// second byte of a multi-byte character is never taken for a separator.
// -1 for a null text or a negative length; 0 (no start) for an empty text;
// 0 for a text ending with its separator.
int32_t WBSUB_SPLIT_BASENAME(const char* text, int32_t length, char mode, char kind, const char** start);

// Compares up to `count` bytes, ASCII letters folded to lower case, up to a
// NUL in either: the difference of the first differing (folded) bytes, or 0.
int32_t WBSUB_COMPARE_NOCASE(const char* a, const char* b, int32_t count);

// The first place where `pattern` occurs in the NUL-terminated `text`, or
// null (also for an empty text).
const char* WBSUB_FIND_TEXT(const char* text, const char* pattern);

// The value of the decimal digits that begin `text` (0 when none).
int64_t WBSUB_LEADING_NUMBER(const char* text);

// Sets the request's national space from the run unit's national form:
// U+3000, or U+0020 when the national space is a blank. -1 and 1501 when
// the runtime cannot say.
int32_t WBSUB_GET_NATIONAL_SPACE(WBSUB_WORK_AREA* work);

}  // namespace websub
