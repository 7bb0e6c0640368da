// The text services of the layer: character classes of every code set and
// the string operations built on them, the environment, platform and error
// queries, the code-set conversions and the runtime-function wrappers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "forms/platform/printplatform.h"

namespace printplatform {

// Code-set numbers of the conversions and the character classes.
enum ZqCodeSet : uint8_t {
  // The numbers have gaps: 5, 9 and 12 to 254 have no name here, so a table indexed by code set
  // cannot assume a dense range.
  kCodeShiftJis = 0,
  kCodeEuc = 1,
  kCodeEbcdicKana = 2,
  kCodeEbcdicAsciiOther = 3,
  kCodeEbcdicAscii = 4,
  kCodeUcs2Big = 6,
  kCodeUcs2Little = 7,
  kCodeUtf8 = 8,
  kCodeExtendedUnicode = 10,
  kCodeEucSecond = 11,
  // The largest value a uint8_t holds; as an int8_t the same bits read as -1.
  kCodeSystem = 255,
};

// One conversion request of ExZqCodStrConv, filled by the caller.
struct ZqCodConvRequest {
  uint8_t source_code;
  uint8_t target_code;
  const uint8_t* source;
  // The source is measured by this count, so its end does not depend on a terminator.
  uint32_t source_length;
  uint32_t consumed;           // out
  // The request carries no capacity for this buffer, so the caller must size it for the longest
  // result plus the terminator. Half-width katakana take 1 byte in Shift-JIS and 3 in UTF-8, so 10
  // source bytes can become 30.
  uint8_t* target;
  uint32_t produced;           // out, without the terminator
  // Still part of the layout: removing it would shift the substitution fields that follow.
  uint32_t reserved[2];        // neither read nor written
  uint8_t substitution_switch; // 1: the caller gives a substitution character
  uint8_t substitution_form;   // 0 single-byte (field below), 1 double-byte
  // Used with form 0, while form 1 takes double_substitute; neither counts unless
  // substitution_switch is 1.
  uint8_t single_substitute[2];
  uint8_t double_substitute[2];
};

// The conversion entry of the outside library (its iconv).
using IconvEntry = size_t (*)(void* handle, char** in, size_t* in_left, char** out, size_t* out_left);

}  // namespace printplatform

using printplatform::ZqCodConvRequest;

// Character classes and strings (texts in the system code set unless a code
// set is passed).
PRINTPLATFORM_API uint8_t ExZqStrCharType(ExZqTbl* context, const char* text, uint8_t mode, uint8_t* shift_state,
                                          uint8_t code_set);
PRINTPLATFORM_API int32_t ExZqUniGetWidth(ExZqTbl* context, const void* character, uint8_t kind);
// No length is passed, so the text must be terminated.
PRINTPLATFORM_API uint32_t ExZqStrGetLeng(const char* text);
// UCS-2 text needs a two-byte zero at its end, since a single zero byte occurs inside ordinary
// characters: "A" is 00 41 in big-endian order.
PRINTPLATFORM_API uint32_t ExZqStrGetLengUCS2(const void* text);
// The target's size is not passed; the caller must provide room for the text and its terminator.
PRINTPLATFORM_API char* ExZqStrCopy(char* target, const char* text);
PRINTPLATFORM_API char* ExZqStrNCopy(char* target, const char* text, int32_t n);
// The target must already hold a terminated text and have room for both texts together.
PRINTPLATFORM_API char* ExZqStrCat(char* target, const char* text);
PRINTPLATFORM_API int32_t ExZqStrComp(const char* a, const char* b);
PRINTPLATFORM_API int32_t ExZqStrNComp(const char* a, const char* b, int32_t n);
PRINTPLATFORM_API int32_t ExZqStrCompi(ExZqTbl* context, const char* a, const char* b);
PRINTPLATFORM_API int32_t ExZqStrNCompi(ExZqTbl* context, const char* a, const char* b, int32_t n);
PRINTPLATFORM_API int32_t ExZqStrToUpper(char* target, const char* text, int32_t n);
// In Shift-JIS a second byte can equal an ASCII code: 95 5C is one character whose last byte is
// the backslash, so comparing bytes without regard to character bounds could match inside it.
PRINTPLATFORM_API char* ExZqStrSearch(const char* text, const char* pattern);
// The character is passed by address because a double-byte one does not fit in a char.
PRINTPLATFORM_API char* ExZqStrStrrchr(const char* text, const char* character);
// The last character cannot be told from the last byte alone, as a Shift-JIS second byte may look
// like a single-byte character; its length comes back separately.
PRINTPLATFORM_API char* ExZqStrGetLastChar(const char* text, int32_t* length);
// There is one buffer for input and result, so a longer replacement makes the text grow in place:
// "a" replaced by "bcd" adds 2 bytes for each change.
PRINTPLATFORM_API int32_t ExZqStrChange(ExZqTbl* context, char* buffer, const char* search, const char* replacement,
                                        int32_t limit);
PRINTPLATFORM_API int32_t ExZqStrCheckChar(const char* text, const char* pattern, int32_t n);
PRINTPLATFORM_API int32_t ExZqStrCheckSpace(ExZqTbl* context, const char* text, int32_t n, uint8_t code_set);
// Unlike ExZqStrCheckSpace, this and the two functions that remove spaces take no code set and so
// work on system code set text.
PRINTPLATFORM_API int32_t ExZqStrCntBackSpace(ExZqTbl* context, const char* text, int32_t n);
PRINTPLATFORM_API int32_t ExZqStrDelBackSpace(ExZqTbl* context, char* target, const char* text, int32_t n);
PRINTPLATFORM_API int32_t ExZqStrDelFrontSpace(ExZqTbl* context, char* target, const char* text, int32_t n);
PRINTPLATFORM_API int32_t ExZqStrAllSpaceCtl(ExZqTbl* context, uint8_t request);
PRINTPLATFORM_API int32_t ExZqStrCharCount(ExZqTbl* context, const char* text, int32_t n, int32_t* narrow,
                                           int32_t* wide);
// UCS-2 text comes in as const char* here but as const void* in ExZqStrGetLengUCS2, so a 16-bit
// buffer needs a cast for this call only.
PRINTPLATFORM_API int32_t ExZqStrCharCountUCS2(ExZqTbl* context, const char* text, int32_t n, int32_t* narrow,
                                               int32_t* wide);

// Environment, platform and error queries.
PRINTPLATFORM_API int32_t ExZqEnvUnicodeSys(uint32_t* error);
PRINTPLATFORM_API int32_t ExZqEnvSystemCode();
PRINTPLATFORM_API int32_t ExZqEnvSystemlocaleCode();
PRINTPLATFORM_API int32_t ExZqEnvGetLand();
// No size goes with value, so the caller's buffer must fit the longest setting it may meet.
PRINTPLATFORM_API int32_t ExZqEnvGetEnv(const char* name, char* value);
PRINTPLATFORM_API int32_t ExZqEnvSetEnv(const char* name, const char* value);
// The returned block is given back through ExZqEnvFreeStr, not through free.
PRINTPLATFORM_API char* ExZqEnvGetStr();
PRINTPLATFORM_API int32_t ExZqEnvFreeStr(char* block);
PRINTPLATFORM_API int32_t ExZqEnvGetZeldEnv(char* text, int32_t* index);
// code_set is signed here but unsigned in the character-class functions, so kCodeSystem (255)
// arrives as -1.
PRINTPLATFORM_API void ExZqEnvGetDoubleSpace(ExZqTbl* context, uint8_t* first, uint8_t* second, int8_t code_set);
PRINTPLATFORM_API const char* ExZqEnvGetWindowTitle(ExZqTbl* context);
PRINTPLATFORM_API const char* ExZqEnvGetPrinting(ExZqTbl* context);
PRINTPLATFORM_API const char* ExZqEnvGetCancelButton(ExZqTbl* context);
PRINTPLATFORM_API const char* ExZqEnvGetMinchoFont(ExZqTbl* context);
PRINTPLATFORM_API const char* ExZqEnvGetGothicFont(ExZqTbl* context);
PRINTPLATFORM_API void ExZqEnvGetLocalTime(int32_t* seconds, int32_t* microseconds);
PRINTPLATFORM_API void ExZqEnvGetClockTime(int32_t* seconds, int32_t* microseconds);
PRINTPLATFORM_API int32_t ExZqComErrorChk(uint32_t error);
PRINTPLATFORM_API int32_t ExZqComSysErrorChk(uint32_t error, int32_t kind);
// Here the buffer's capacity is passed, unlike in ExZqEnvGetEnv.
PRINTPLATFORM_API int32_t ExZqComErrorString(uint32_t error, char* buffer, uint32_t size, int32_t kind);
PRINTPLATFORM_API int32_t ExZqPrtErrorChk(uint32_t error);
PRINTPLATFORM_API int32_t ExZqPrtGetDefault(char* name, uint32_t size, uint32_t* error);
// One pointer stands for two adjacent values, which must both be set and writable.
PRINTPLATFORM_API uint32_t ExZqNumReduce(uint32_t* pair);
PRINTPLATFORM_API int32_t ExZqNumDoubleToStr(char* target, double value, uint16_t length);

// Code-set conversions. The string converters share one argument list:
// context, target, source, length, [byte order,] substitution, its length,
// produced out, consumed out.
PRINTPLATFORM_API int32_t ExZqCodStrConv(ExZqTbl* context, ZqCodConvRequest* request);
PRINTPLATFORM_API int32_t ExZqCodRegAdrIconv(ExZqTbl* context, void* handle, uint32_t key, void* entry);
// The byte order concerns the UCS-2 side, as UTF-8 has none: U+3042 is 30 42 big-endian or 42 30
// little-endian, and E3 81 82 in UTF-8 either way. Two bytes can thus become three, which the
// target must allow for.
PRINTPLATFORM_API int32_t ExZqCodStrUCS2ToUTF8(ExZqTbl* context, uint8_t* target, const uint8_t* source,
                                               int32_t length, uint8_t order, const uint8_t* substitution,
                                               int32_t substitution_length, uint32_t* produced, uint32_t* consumed);
// The target can need more room than the source here too: each ASCII byte becomes two bytes of
// UCS-2.
PRINTPLATFORM_API int32_t ExZqCodStrUTF8ToUCS2(ExZqTbl* context, uint8_t* target, const uint8_t* source,
                                               int32_t length, uint8_t order, const uint8_t* substitution,
                                               int32_t substitution_length, uint32_t* produced, uint32_t* consumed);
PRINTPLATFORM_API int32_t ExZqCodStrUCS2ToExtUni(ExZqTbl* context, uint8_t* target, const uint8_t* source,
                                                 int32_t length, uint8_t order, const uint8_t* substitution,
                                                 int32_t substitution_length, uint32_t* produced, uint32_t* consumed);
PRINTPLATFORM_API int32_t ExZqCodStrExtUniToUCS2(ExZqTbl* context, uint8_t* target, const uint8_t* source,
                                                 int32_t length, uint8_t order, const uint8_t* substitution,
                                                 int32_t substitution_length, uint32_t* produced, uint32_t* consumed);
// One argument list for the ten converters below, without a byte order; a change here changes all
// ten declarations. The macro is undefined after use so that it does not reach including files.
#define PRINTPLATFORM_CHAINED_CONVERTER(name)                                                              \
  PRINTPLATFORM_API int32_t name(ExZqTbl* context, uint8_t* target, const uint8_t* source, int32_t length, \
                                 const uint8_t* substitution, int32_t substitution_length, uint32_t* produced, \
                                 uint32_t* consumed)
PRINTPLATFORM_CHAINED_CONVERTER(ExZqCodStrExtUniToUTF8);
PRINTPLATFORM_CHAINED_CONVERTER(ExZqCodStrSysToUTF8);
PRINTPLATFORM_CHAINED_CONVERTER(ExZqCodStrExtUniToSys);
PRINTPLATFORM_CHAINED_CONVERTER(ExZqCodStrSysToExtUni);
PRINTPLATFORM_CHAINED_CONVERTER(ExZqCodStrUTF8ToExtUni);
PRINTPLATFORM_CHAINED_CONVERTER(ExZqCodStrUTF8ToSys);
PRINTPLATFORM_CHAINED_CONVERTER(ExZqCodStrExtUniToSJIS);
PRINTPLATFORM_CHAINED_CONVERTER(ExZqCodStrExtUniToEUC);
PRINTPLATFORM_CHAINED_CONVERTER(ExZqCodStrExtUniToEBCK);
PRINTPLATFORM_CHAINED_CONVERTER(ExZqCodStrExtUniToEBCA);
#undef PRINTPLATFORM_CHAINED_CONVERTER
// The source comes first here, the reverse of the converters above; if both buffers are writable,
// swapped arguments still compile.
PRINTPLATFORM_API int32_t ExZqCodUTF8ToUTF16(const uint8_t* source, uint8_t* target);
// A surrogate pair is one character: D83D DE00 becomes the four bytes F0 9F 98 80, not two
// sequences of three.
PRINTPLATFORM_API int32_t ExZqCodUTF16ToUTF8(const uint8_t* source, uint8_t* target);

// Runtime-function wrappers.
PRINTPLATFORM_API double ExClib_pow(double x, double y);
PRINTPLATFORM_API double ExClib_sqrt(double x);
PRINTPLATFORM_API double ExClib_fmod(double x, double y);
// compare receives the addresses of elements, so for an array of char* each argument is really a
// char**.
PRINTPLATFORM_API void ExClib_qsort(void* base, size_t count, size_t size, int (*compare)(const void*, const void*));
PRINTPLATFORM_API long ExClib_clock();
// Neither a buffer size nor argument types are checked by this signature: the buffer must fit the
// whole result, and the arguments must match the format.
PRINTPLATFORM_API int32_t ExClib_wsprintf(char* buffer, const char* format, ...);
