// The keyword table as data: one row per keyword index drives the name
// lookup, the value checks, the defaults and the reads and writes.
#pragma once

#include <cstdint>

namespace printerinfo {

enum class Kind : uint8_t {
  kNone,     // index without a keyword
  kChoice,   // one of the listed values ("Y:1,N:0"), each with its code
  kNumber,   // decimal digits within the listed ranges ("0-999", "0|120-14400")
  kText,     // any value, cut to the limit
  kSpecial,  // a grammar of its own (value_grammars.cc)
  kLine,     // file-line-only and list keywords: nothing is stored here
};

inline constexpr int32_t kCodeFromText = INT32_MIN;

struct KeywordRow {
  const char* name;
  Kind kind;
  uint8_t width;             // bits of the coded value: 8, 16 or 32 (0: none)
  const char* accepted;      // kChoice values or kNumber ranges
  int32_t limit;             // kText: bytes kept; kNumber: most digits (0: any)
  const char* default_text;
  int32_t default_code;      // kCodeFromText: the code of default_text
  uint8_t flags;
};

// Row flags.
inline constexpr uint8_t kClampTo99 = 1;      // above 99 becomes 99, text right-aligned in 3
inline constexpr uint8_t kModulo256 = 2;      // coded value is the number modulo 256
inline constexpr uint8_t kNoneEmpties = 4;    // the value "NONE" sets an empty text
inline constexpr uint8_t kAbsentAllowed = 8;  // a null value restores "not given"
inline constexpr uint8_t kRefuseLonger = 16;  // kText: a longer value is refused, not cut

// The row of a keyword index (below the keyword count; not checked).
const KeywordRow& keyword_row(int index);
// The second name of index 113.
inline constexpr const char* kReductionAlias = "REDUCTION";

// Byte offset and size of a keyword's text slot in PrintInfTbl::texts.
int32_t text_slot_offset(int index);
// The bytes of a keyword's text slot, its terminator included.
int32_t text_slot_size(int index);

}  // namespace printerinfo
