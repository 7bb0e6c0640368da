// The width rules and dash patterns the line and shape converters share.
#pragma once

#include <cstdint>

#include "forms/overlay/commands/converters.h"

namespace backdrop::commands {

// A line width in dots as the printer draws it: at most 11, and odd (0, 1
// and 2 give 1, 3 and 4 give 3, ...).
inline int32_t odd_width(int32_t width) {
  int32_t w = width < 1 ? 1 : width < 11 ? width : 11;
  return 2 * ((w + 1) / 2) - 1;
}
// The half width of an odd width.
inline int32_t half_width(int32_t odd) { return (odd + 1) / 2 - 1; }

// What a dash pattern is for: a polyline (u, v), an arc (w), or both.
enum class DashUse { kPolyline = 1, kBoth = 2, kArc = 3 };

// The line kinds the dash writers choose: 1 solid, 2 the two-length
// pattern, 3 the four-length one.
struct LineKinds {
  int32_t line = 1;
  int32_t arc = 1;
};

// The dash command of the current line pattern (fovdlinekind) or edge
// pattern (fovdlinekind2) for width W; `kinds` receives the kind to draw with.
void fovdlinekind(const ConverterCall& call, LineKinds& kinds, DashUse use, int32_t width);
void fovdlinekind2(const ConverterCall& call, LineKinds& kinds, DashUse use, int32_t width);

// The two ends of a line ordered: the smaller x and y first.
inline void order_ends(OverlayPackedPoint& a, OverlayPackedPoint& b) {
  OverlayPackedPoint low{a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
  OverlayPackedPoint high{a.x < b.x ? b.x : a.x, a.y < b.y ? b.y : a.y};
  a = low;
  b = high;
}

// A polyline of two points in the given kind.
inline void write_segment(CommandWriter& out, int32_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  out.esc_q({kind, dots(x1), dots(y1), dots(x2), dots(y2)}, 'x');
}
// The pen: width in dots and mode (1 lines, 0 circles and arcs).
inline void write_pen(CommandWriter& out, int32_t width, int32_t mode) { out.esc_q({width, mode}, 's'); }

// `copies` polylines from (x1, y1) to (x2, y2), each moved one dot right of
// the last when the line is steep, one dot down otherwise: a slanted line
// thicker than a dot.
void write_copies(CommandWriter& out, int32_t kind, int32_t copies, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

}  // namespace backdrop::commands
