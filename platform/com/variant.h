// Values of the component object model: the variant (a type word and a
// value), strings counted by their byte length, fixed-point currency and
// 96-bit decimals, and the change of a variant from one type to another.
// Layouts are those programs keep in memory on a 64-bit system: a variant
// of 24 bytes whose decimal lies over its first 16 (the decimal's first
// word is the variant's type word); a string is UTF-16 text after a 32-bit
// byte length and before a zero unit.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/com/com_objects.h"

namespace platform::com {

// Type words, numbered as programs pass them.
enum VariantType : uint16_t {
  kVtEmpty = 0,
  kVtNull = 1,
  kVtI2 = 2,
  kVtI4 = 3,
  kVtR4 = 4,
  kVtR8 = 5,
  kVtCy = 6,
  kVtDate = 7,
  kVtBstr = 8,
  kVtDispatch = 9,
  kVtError = 10,
  kVtBool = 11,
  kVtVariant = 12,
  kVtUnknown = 13,
  kVtDecimal = 14,
  kVtI1 = 16,
  kVtUi1 = 17,
  kVtUi2 = 18,
  kVtUi4 = 19,
  kVtI8 = 20,
  kVtUi8 = 21,
  kVtInt = 22,
  kVtUint = 23,
  kVtArray = 0x2000,
  kVtByRef = 0x4000,
};

inline constexpr int16_t kVariantTrue = -1;
inline constexpr int16_t kVariantFalse = 0;

inline constexpr Result kTypeMismatch = 0x80020005u;
inline constexpr Result kOverflow = 0x8002000Au;
inline constexpr Result kBadVariantType = 0x80020008u;

// A string: the address of its first unit.
using Bstr = char16_t*;

// A decimal: a 96-bit magnitude divided by ten to the scale (0 to 28).
struct Decimal {
  uint16_t reserved;  // the variant's type word, in a variant
  uint8_t scale;
  uint8_t sign;       // 0x80 negative
  uint32_t high;
  uint64_t low;
};
inline constexpr uint8_t kDecimalNegative = 0x80;

struct Variant {
  uint16_t type;
  uint16_t reserved[3];
  union {
    int8_t i1;
    uint8_t ui1;
    int16_t i2;
    uint16_t ui2;
    int32_t i4;    // also kVtInt
    uint32_t ui4;  // also kVtUint
    int64_t i8;
    uint64_t ui8;
    float r4;
    double r8;
    double date;   // days from 1899-12-30, the time of day as the fraction (variant_date.h)
    int64_t cy;  // currency: the value times 10,000
    Bstr bstr;
    int16_t boolean;
    int32_t error;
    void* pointer;
    uint8_t bytes[16];
  };
};
static_assert(sizeof(Variant) == 24, "a variant of a 64-bit system");
static_assert(sizeof(Decimal) == 16, "a decimal over the variant's first 16 bytes");

// The decimal a variant of type kVtDecimal holds, and a decimal put into a
// variant (its type word set to kVtDecimal).
Decimal decimal_of(const Variant& variant);
void set_decimal(Variant& variant, const Decimal& value);

// A new string of the text, or null when no memory is left.
Bstr bstr_allocate(std::u16string_view text);
void bstr_free(Bstr text);
// Units of the string, without its end.
uint32_t bstr_length(const char16_t* text);

void variant_init(Variant& variant);
// Frees what the variant owns (its string or array, its reference to an
// object) and makes it empty.
void variant_clear(Variant& variant);

// `out` receives `in` changed to `type`: kOk, kTypeMismatch (a text that is
// no value of the type, or types that do not convert), kOverflow (a value
// the type cannot hold), kOutOfMemory. Numbers are read and written in the
// C form ("." as the point, no grouping), whatever the locale; a value
// with more fraction digits than the type keeps is rounded half to even.
// The integers of every width and sign, Boolean, currency, decimal, the
// floating types, dates and text convert into each other: a date is its
// number of days as a number and its text of variant_date.h as a text;
// True into an unsigned type is its value of all bits set. `out` may be
// `in`; it is written only on success. Flags are accepted and not used.
Result change_type(Variant& out, const Variant& in, uint16_t flags, uint16_t type);

}  // namespace platform::com
