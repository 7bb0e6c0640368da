// The largest sizes the symbologies take from a caller or derive from one.
// Every length a linear symbology is given (module width, inter-character
// gap, bar height, text gap, bearer width) is checked against
// kLargestGivenLength in 64-bit arithmetic before it is computed with; a
// larger one fails with error 17 (the symbol cannot be laid out). 2^24
// device units is some 7,000 inches at 2,400 dpi, far beyond any label, so
// eleven modules, a quiet zone of ten and sums over thousands of elements
// stay well inside 64 bits, and the checks against 32-bit coordinates that
// follow them are exact.
#pragma once

#include <cstdint>

namespace barsymbols {

constexpr int64_t kLargestGivenLength = int64_t(1) << 24;
// The farthest a linear symbol's rectangle to draw in may reach from the
// origin in device units, each corner in each direction (2^30, some 450,000
// inches at 2,400 dpi). Beyond it the drawing entries fail with 17: the
// rectangle's sides plus the given lengths above then stay inside 32 bits
// wherever a symbology adds them up.
constexpr int64_t kLargestCoordinate = int64_t(1) << 30;

inline bool CornersWithinReach(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  for (int64_t v : {left, top, right, bottom})
    if (v < -kLargestCoordinate || v > kLargestCoordinate) return false;
  return true;
}

// The widest and highest bitmap the drawing layer makes (its image
// surfaces' limit). A human-readable line beyond it in either direction
// fails with 17 before its bits are allocated.
constexpr int32_t kLargestBitmap = 32767;
// The most pixels of one human-readable line: 2 MiB of bits, its scaled
// glyphs at most as much again, and 64 MiB where the line goes to the
// device as a 32-bit bitmap. Forty characters under a Code 128 of 0.25 mm
// modules at 2,400 dpi take some 5 million pixels.
constexpr int64_t kLargestTextPixels = int64_t(1) << 24;
// The most pixels of the offscreen image a symbol is drawn into first (flag
// bit 9): 256 MiB at 32 bits a pixel, where the drawing layer alone would
// make up to 4 GiB. A shipping label's GS1-128 of six inches by an inch and
// a quarter at 2,400 dpi is 43 million pixels.
constexpr int64_t kLargestOffscreenPixels = int64_t(1) << 26;

}  // namespace barsymbols
