// POSTNET bar codes and facing identification marks (FIM A, B, C) of the US
// mail: their own small engine, working on the device context and a private
// copy of the caller's PostalOptions.
#pragma once

#include <cstdint>

#include "forms/barcode/barcode.h"

namespace barsymbols {

// Word 0 of PostalOptions.
enum PostalFlag : uint32_t {
  kPostalFilled = 1u << 16,      // FillRect with stock brushes, else one-pixel pen lines
  kPostalUnchecked = 1u << 18,   // lengths in logical units taken without range checks
  kPostalDigits = 1u << 19,      // POSTNET: digits printed under the bars
};
constexpr uint32_t kPostalDefaultWord = 0x88000000u;  // centred both ways
constexpr uint32_t kMarkDefaultWord = 0x80000000u;    // centred horizontally

enum class PostalSymbol { kPostnet, kMark };

// Completes the four lengths of the copy in device units: defaults from the
// resolution, logical lengths converted and range-checked. 0 or 513.
uint16_t CompletePostalSizes(Hdc dc, PostalOptions& options, PostalSymbol symbol);

// 1, or 0 with *error set when error is not null. `options` is the private
// copy, which the routines change.
int PostnetDraw(Hdc dc, const BarCodeRect* rect, const char* digits, PostalOptions& options,
                uint16_t* error);
int PostnetSize(Hdc dc, int32_t digit_count, int32_t* size, PostalOptions& options,
                uint16_t* error);
int MarkDraw(Hdc dc, const BarCodeRect* rect, int32_t kind, PostalOptions& options,
             uint16_t* error);
int MarkSize(Hdc dc, int32_t* size, PostalOptions& options, uint16_t* error);

}  // namespace barsymbols
