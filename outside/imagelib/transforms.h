// Operations from one image into another: invert, turn by quarter turns,
// resample to the destination's dimensions.
#pragma once

#include <cstdint>

#include "outside/imagelib/image.h"

namespace imagelib {

// Each returns 0 or an Error; the destination takes the source's data type
// and, for invert, its dimensions.
int32_t invert(const Object& source, Object& destination);
// `turn`: kTurnNone, kTurn180, kTurn270 or kTurn90 (clockwise). The
// destination's dimensions must be the turned ones (set by the caller).
int32_t turn(const Object& source, Object& destination, int32_t turn);
// Resamples to the destination's dimensions: bilinear for grey and colour
// images when the context asks for it, nearest pixel otherwise (and always
// for bilevel images, which stay bilevel).
int32_t resample(const Context& context, const Object& source, Object& destination);

}  // namespace imagelib
