// Zoned and packed decimal items to the decimal text a driver reads, and
// the text a driver returns back into the items.
//
// The text is a sign, every digit of the item's picture, and a "." before
// the last `scale` digits when the scale is not 0: PIC S9(3)V99 holding
// 12.34 is "+012.34".
#pragma once

#include <cstddef>
#include <cstdint>

namespace embsql {

enum class NumericKind : int {
  kSignFirst = 1,        // zoned, sign over the first digit
  kSignLast = 2,         // zoned, sign over the last digit
  kSeparateFirst = 3,    // zoned, separate sign before the digits
  kSeparateLast = 4,     // zoned, separate sign after the digits
  kPacked = 5,           // packed decimal
};

// The largest text: sign, 255 digits and the point, with room for a NUL.
constexpr size_t kNumericTextCapacity = 258;

// Writes the item's text into `text` (at least digits + 2 bytes) and returns
// its length; -1 when the item's sign (or a digit) is not valid.
int item_to_text(NumericKind kind, const uint8_t* item, int digits, int scale, char* text);

// Stores the text's value into the item: a leading "-" makes it negative,
// "." starts the fraction, other characters are ignored; integer digits are
// aligned right and fraction digits left, surplus ones dropped without
// rounding. Returns the number of digits.
int text_to_item(NumericKind kind, const char* text, size_t length, int digits, int scale, uint8_t* item);

// Bytes of an item of `digits` digits.
size_t numeric_item_size(NumericKind kind, int digits);

}  // namespace embsql
