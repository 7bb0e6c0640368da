// A single horizontal or vertical stroke of a solid pen written straight
// into an image's pixels. Overlays draw their round-ended dashes one
// segment at a time, thousands a page; through cairo each costs a context,
// a pen polygon and a compositing call, while its pixels are a few runs.
//
// The runs are cairo's own: for each pen width, end style and direction a
// probe segment is stroked once with cairo (without antialiasing, centred
// on pixel centres as every stroke here is) and the reach of each row past
// the segment's two ends is kept. A segment of any length of at least one
// pixel then covers, in each row, its ends widened by that row's reach:
// the ends' shapes are the same whatever lies between them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/objects.h"
#include "platform/gdi/types.h"

namespace platform::gdi {

// The device pixel boxes of the stroke from `from` to `to` (device pixels,
// one of x or y equal, not the same point) with a pen `width` pixels wide
// and these ends. False (boxes untouched) when the pen is wider than the
// profiles go or the segment is not such a one.
bool axis_stroke_boxes(Point from, Point to, int32_t width, LineCap cap, std::vector<Rect>& boxes);

}  // namespace platform::gdi
