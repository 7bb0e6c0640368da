// The conversions the figure decoders share: overlay positions to device
// units, overlay colour indexes to printer colour codes and HATCH INDEX
// values to printer pattern numbers.
#include <iterator>

#include "forms/overlay/overlay.h"
#include "forms/overlay/core/big_endian.h"

namespace {

// Stateless helpers: positions are scaled from 1440ths to the resolution and moved by the draw
// state's origin, while colour and hatch values go through fixed tables with a fallback for the
// rest. The draw state may be null, which drops the origin and the colour exceptions. Byte
// pointers come without a length, so the caller must hold four bytes behind them.
constexpr uint8_t kColourCodes[16] = {17, 7, 2, 3, 4, 5, 6, 0, 8, 1, 0, 0, 0, 0, 0, 0};
constexpr uint8_t kIndexForLargeValues = 1;
constexpr uint8_t kRecordForm3Edition = 2;

struct HatchPattern {
  int16_t value;
  uint8_t pattern;
};
// Searched in order, the first match wins.
constexpr HatchPattern kHatchPatterns[] = {
    {-25, 0},  {-9, 39},  {-32, 38}, {-10, 37}, {-31, 36}, {-29, 35}, {-30, 34}, {-28, 33}, {-27, 32},
    {-26, 31}, {-16, 30}, {-11, 40}, {-12, 41}, {-13, 42}, {-14, 43}, {-15, 44}, {-17, 45}, {-18, 46},
    {-19, 47}, {-20, 48}, {-21, 49}, {-22, 50}, {-23, 51}, {-24, 52}, {0, 53},
};
constexpr uint8_t kOtherHatchPattern = 30;

int16_t device_coordinate(int32_t value, uint16_t resolution) {
  // Division truncates toward zero before the 1 is added: at resolution 240, 1440 gives 241 and
  // -720 gives -119.
  return static_cast<int16_t>(value * int32_t{resolution} / 1440 + 1);
}

}  // namespace

BACKDROP_API void foprintchgpos(OverlayPackedPoint* point, const uint8_t* position, uint16_t resolution,
                                const OverlayDrawState* state) {
  if (point == nullptr || position == nullptr || resolution == 0) return;
  int32_t x = device_coordinate(backdrop::be16(position), resolution);
  // The stored y is signed and negated to flip the axis; x above is read unsigned.
  int32_t y = device_coordinate(-int32_t{backdrop::be16s(position + 2)}, resolution);
  if (state != nullptr) {
    x += state->originPoint[0];
    y += state->originPoint[1];
  }
  point->x = static_cast<int16_t>(x);
  point->y = static_cast<int16_t>(y);
}

BACKDROP_API uint8_t foprintcolor(uint8_t index, const OverlayDrawState* state) {
  if (state != nullptr && state->mededition == kRecordForm3Edition) return index;
  uint8_t code = kColourCodes[index >= 16 ? kIndexForLargeValues : index];
  // Only index 8 yields code 8; with colflg set it becomes 1, the code index 9 has.
  if (code == 8 && state != nullptr && state->colflg != 0) return 1;
  return code;
}

BACKDROP_API uint8_t foprinthatchidx(const uint8_t* element) {
  if (element == nullptr) return kOtherHatchPattern;
  int16_t value = backdrop::be16s(element + 2);
  for (const HatchPattern& h : kHatchPatterns) {
    if (h.value == value) return h.pattern;
  }
  return kOtherHatchPattern;
}
