// The line and box records the figure routines hand to the primitives, and
// the single line of the direct path.
#include <algorithm>
#include <cstdlib>

#include "forms/overlay/paint/lookups.h"
#include "forms/overlay/paint/shapes.h"

namespace backdrop::paint {
namespace {

// Translates a decoded figure's attributes and the drawing context into line and box records, and
// strokes a single line straight on a device context. Both record builders start from a zeroed
// record and set only what the figure needs, so a skipped field stays 0.
constexpr int kCopiedPatternLengths = 6;

void copy_pattern(OverlayLineAttr& l, uint16_t count, const int16_t* pattern) {
  l.patternCount = count;
  // All six entries are copied whatever the count says, so `pattern` must have room for six.
  for (int i = 0; i < kCopiedPatternLengths; ++i) l.pattern[i] = pattern[i];
}

}  // namespace

OverlayLineAttr line_record(const OverlayPrimitiveAttributes& f, const OverlayGdiContext& c, Figure figure) {
  OverlayLineAttr l{};
  bool line_family = figure == Figure::kLine || figure == Figure::kBoxOutline;
  l.endStyle = line_end_style(line_family ? f.lineEnd : f.lineEnd2);
  l.unitsPerInch = 1440;
  l.geometricPen = geometric_pens(c) ? 1 : 0;
  // A fill strokes no edge: width, kind and colour stay 0.
  if (figure == Figure::kFill) return l;
  l.width = drawn_width(f.lineWidth);
  bool visible = figure == Figure::kLine || f.edgeVisible == 1;
  l.kind = visible ? line_style_of_kind(f.lineKind) : kLineNone;
  if (l.kind == kLineUserPattern) {
    if (line_family) {
      copy_pattern(l, f.extLinePatternCount, f.extLinePattern);
    } else {
      copy_pattern(l, f.extEdgePatternCount, f.extEdgePattern);
    }
  }
  if (l.kind == kLineWave) l.waveSize = line_family ? f.extLineValue : f.extEdgeValue;
  l.colour = colour_by_index(f.outlineColour, c);
  if (figure != Figure::kRound) l.edgeLine = (c.optionFlags & kOptionEdgeLine) ? 1 : 0;
  return l;
}

OverlayBoxAttr box_record(const OverlayPrimitiveAttributes& f, bool with_radii) {
  OverlayBoxAttr b{};
  b.openSides = filter_corner_code(f.openSides);
  if (with_radii) {
    const int16_t* r = f.cornerRadius;
    const int16_t ordered[4] = {r[2], r[0], r[1], r[3]};
    // Negative radii become 0 before the cast, which would turn -1 into 65535. Radii {10, 20, 30,
    // 40} come out as {30, 10, 20, 40}.
    for (int i = 0; i < 4; ++i) b.cornerRadius[i] = static_cast<uint16_t>(std::max<int16_t>(ordered[i], 0));
  }
  return b;
}

int32_t DrawSingleLine(gdi::DeviceContext* dc, ShapePoint p1, ShapePoint p2) {
  // A dot reaches one device pixel on, so that it shows where a logical
  // unit is smaller than a pixel.
  if (p1.x == p2.x && p1.y == p2.y) {
    gdi::Point pixel[2] = {{0, 0}, {1, 1}};
    dc->to_logical(pixel, 2);
    // The difference of two mapped points cancels the origin, and abs covers an axis that runs
    // upward. With 15 units to a pixel, a dot at (100, 200) ends at (115, 215).
    p2 = {p2.x + std::max(1, std::abs(pixel[1].x - pixel[0].x)), p2.y + std::max(1, std::abs(pixel[1].y - pixel[0].y))};
  }
  dc->move_to({p1.x, -p1.y});
  dc->line_to({p2.x, -p2.y});
  return 0;
}

}  // namespace backdrop::paint
