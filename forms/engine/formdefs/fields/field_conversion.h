// Field conversion: every byte the conversion core changes is changed by
// these operations. A record is described by field rows consumed in order;
// integers are swapped, texts go to the conversion service of the code
// pair, zoned decimal fields move between number forms.
#pragma once

#include <cstdint>

#include "forms/engine/formdefs/formdefs.h"

namespace formdefs {

// The output capacity each single text is converted into.
inline constexpr uint32_t kTextCapacity = 20480;

// Result codes of the field operations.
inline constexpr int32_t kUnconvertible = -903;
inline constexpr int32_t kConversionFailed = -905;
inline constexpr int32_t kSideBufferFailed = -401;  // no memory for a text widened to UCS-2
inline constexpr int32_t kLibraryUnusable = -116;
inline constexpr int32_t kIconvForbidden = -109;
inline constexpr int32_t kReadOverflow = -253;   // output would pass the buffer while reading
inline constexpr int32_t kWriteOverflow = -353;  // the same while writing

// Converts the bytes at `input` described by `row_count` rows into `output`,
// which holds `output_capacity` bytes; sets `settings->output_length` to the
// bytes written. 0 or the OR of the text results (bit 0 substitution, bit 1
// a YMK control pair dropped), or a negative code (recorded in `error`).
// Output that would pass the capacity gives -253 (-353 while writing) and
// nothing is written past it.
int32_t fcconvrecord(const uint8_t* input, uint8_t* output, uint32_t output_capacity, uint32_t row_count,
                     const FieldRow* rows, ConvSettings* settings, FormDefError* error);

// Converts `repeat` texts of `width` bytes of one text class (kAlnum,
// kNational or kMixed), concatenating them into `output` (capacity
// `output_capacity`); the total through `output_length`.
int32_t fcconvtext(uint16_t text_class, const uint8_t* input, uint32_t width, uint8_t* output,
                   uint32_t output_capacity, uint32_t* output_length, uint32_t repeat, ConvSettings* settings,
                   FormDefError* error);

// Converts one zoned field of `width` bytes between the number forms of the
// settings (1 EBCDIC, 2 ASCII with 0x4_/0x5_ signs, 3 ASCII with letter
// signs); sets `settings->zoned_result` (0 empty, 1 blank, 2 digits).
int32_t fcconvzoned(const uint8_t* input, uint8_t* output, uint32_t width, ConvSettings* settings,
                    FormDefError* error);

// Writes the 0xFF bytes of alignment kind `kind` at `position` for an output
// whose absolute length is `total`; their count becomes the running output
// length. 0, or -903 for a kind above 3.
int32_t fcpad(uint8_t* position, uint32_t total, uint32_t kind, ConvSettings* settings);

// The effective length of a converted text of `length` bytes: up to the
// first zero unit for UCS-2 targets, else without trailing zero bytes.
uint32_t fctextlen(const uint8_t* text, const ConvSettings* settings, uint32_t length);

// The overflow code for the direction of the settings.
inline int32_t overflow_code(const ConvSettings* settings) {
  return settings->direction == 3 ? kWriteOverflow : kReadOverflow;
}

}  // namespace formdefs
