// External floating-point text: a stored value normalised into its fixed
// layout (mantissa sign, m mantissa characters, "E", exponent sign, two
// exponent digits), read into fixed-point digits, binaries and floats, and
// written from digit strings. Texts are ASCII, or EBCDIC under the
// session's EBCDIC switch.
#pragma once

#include <cstdint>
#include <string>

#include "debugger/engine/operands/syntax/value_records.h"

namespace debugengine {

inline constexpr int kEfOverflow = 16;

// The normalised text of a stored 0x4112 value and its mantissa length.
struct eftext {
  std::string text;
  int mantissa;  // m, the decimal point included
  int scale;     // digits after the point
};
eftext mov_normalise_eftext(const value_digits* value);

// The value's digits placed into D digits of scale S, most significant
// first (count D), and its sign: 0, or kEfOverflow when integer digits were
// lost. `window` is 18, or 19 for packed results.
int mov_eftext_to_fixed(const eftext& text, int digits, int scale, int window, uint8_t* out, bool* negative);
// The same as a two's-complement integer of 18 window digits.
int mov_eftext_to_binary(const eftext& text, int digits, int scale, int64_t* value);
// The value as a float of 4 or 8 bytes (saturated at the type's limits).
double mov_eftext_to_float(const eftext& text, int size);

// The text's collected mantissa digits (at most 16), the exponent of its
// first significant digit's place e + i - z, and its sign.
void mov_eftext_digits(const eftext& text, uint8_t digits[16], int* count, int* exponent, bool* negative);

// The target picture of a text: mantissa length M (point included),
// fraction digits S, and the edit flags.
struct ef_picture {
  int mantissa;
  int scale;
  bool point, comma, plus_space, exponent_space;
};
// The text of significant digits (most significant first, count n, none
// for zero) with the exponent X the writer takes for them.
// *written receives the exponent after rounding when given.
std::string mov_write_eftext(const uint8_t* significant, int count, int exponent, bool negative,
                             const ef_picture& picture, int* written = nullptr);
// The text of a float's magnitude and sign: 0, or kEfOverflow for an
// infinity or a NaN (nines and exponent 99).
int mov_float_to_eftext(double value, bool infinite, const ef_picture& picture, std::string* text);

}  // namespace debugengine
