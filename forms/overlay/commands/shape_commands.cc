// Rectangles, circles and ellipses: the pen and the edge's dash pattern,
// then one rectangle, one whole-circle arc or four polylines through the
// ellipse's points.
#include "forms/overlay/commands/line_rules.h"

namespace backdrop::commands {
namespace {

// 32768 x sin(i x 3.6 degrees), i = 0 to 25.
constexpr uint16_t kSine[26] = {0,     2058,  4107,  6140,  8149,  10126, 12063, 13952, 15786,
                                17558, 19261, 20887, 22431, 23887, 25248, 26510, 27667, 28715,
                                29649, 30467, 31164, 31739, 32188, 32510, 32703, 32768};

// The larger radius keeps the scale 0x10000, which is 1, and the other axis is scaled down from
// it.
struct EllipseShape {
  OverlayPackedPoint centre;
  int32_t scaleX, scaleY;  // 16.16
  int32_t radius;          // the larger radius
};

}  // namespace

// The point of step k (0 to 99, 3.6 degrees each) of an ellipse.
OverlayPackedPoint fovdellipsepoint(const EllipseShape& e, int32_t k) {
  // The table's unit is 2^15 but the shift is 16, so the diameter stands in for the radius: radius
  // 100 gives 32768 x 200 >> 16 = 100. A 16-bit diameter also keeps the product within 32 bits.
  uint32_t diameter = static_cast<uint16_t>(2 * e.radius);
  auto f = [&](int i) { return static_cast<int32_t>((kSine[i] * diameter + 0x8000) >> 16); };
  // One quarter of sines serves all four, with the cosine of step i read as entry 25 - i. Step 25
  // gives dx 0 and dy the full radius, continuing where step 24 stopped.
  int32_t i = k % 25, dx = 0, dy = 0;
  switch (k / 25) {
    case 0: dx = f(25 - i), dy = f(i); break;
    case 1: dx = -f(i), dy = f(25 - i); break;
    case 2: dx = -f(25 - i), dy = -f(i); break;
    default: dx = f(i), dy = -f(25 - i); break;
  }
  if (e.scaleX != e.scaleY) {
    dx = static_cast<int32_t>((int64_t{dx} * e.scaleX + 0x8000) >> 16);
    dy = static_cast<int32_t>((int64_t{dy} * e.scaleY + 0x8000) >> 16);
  }
  return {static_cast<int16_t>(e.centre.x + dx), static_cast<int16_t>(e.centre.y + dy)};
}

int32_t fovdrect(const ConverterCall& call) {
  OverlayPackedPoint p1{}, p2{};
  uint8_t drawn = 0;
  OverlayRectOutput out{&p1, &p2, &drawn};
  if (int32_t r = fordrect(call.cursor, call.remaining, call.attributes, call.resolution, &out, call.state); r != 0) {
    return r;
  }
  const OverlayPrimitiveAttributes& a = *call.attributes;
  // Without a visible edge no pen is written, and the rectangle goes out with line kind 0.
  int32_t w = 1;
  LineKinds kinds;
  kinds.line = 0;
  if (a.edgeVisible == 1) {
    w = odd_width(a.edgeWidth);
    write_pen(*call.out, w, 1);
    fovdlinekind2(call, kinds, DashUse::kPolyline, w);
  }
  if (a.hatchStyle == 1) call.out->esc_q({static_cast<int8_t>(a.hatchNumber)}, 'q');
  int32_t e = a.edgeWidth;
  int32_t cx = (e + 1) / 2 - 1;
  // An even edge width is offset by one dot more in y than in x: width 4 gives cx 1 and cy 2,
  // width 5 gives 2 and 2.
  int32_t cy = e % 2 == 0 ? e / 2 : (e + 1) / 2 - 1;
  int32_t h = half_width(w);
  // A filled rectangle keeps its converted corners; just the outline is shifted for the pen.
  if (a.hatchStyle != 0) {
    call.out->esc_q({kinds.line, a.hatchStyle, dots(p1.x), dots(p1.y), dots(p2.x), dots(p2.y)}, 'z');
  } else {
    call.out->esc_q({kinds.line, 0, dots(p1.x - cx + h), dots(p1.y - cy + h), dots(p2.x - cx + h), dots(p2.y - cy + h)},
                    'z');
  }
  return written(call);
}

int32_t fovdcircle(const ConverterCall& call) {
  OverlayPackedPoint centre{};
  int16_t radius = 0;
  OverlayCircleOutput out{&centre, &radius};
  if (int32_t r = fordcircle(call.cursor, call.remaining, call.attributes, call.resolution, &out, call.state);
      r != 0) {
    return r;
  }
  int32_t e = call.attributes->edgeWidth;
  int32_t w = odd_width(e);
  // radius + e / 2 is the outer rim, and taking off half the pen keeps it in place when the pen
  // differs from the edge width: e 4 with w 3 adds 1.
  int32_t r = static_cast<int16_t>(radius + e / 2 - w / 2);
  write_pen(*call.out, w, 0);
  LineKinds kinds;
  fovdlinekind2(call, kinds, DashUse::kArc, w);
  call.out->esc_q({kinds.arc, 0, dots(centre.x), dots(centre.y), dots(r), 0, 0}, '{');
  return written(call);
}

int32_t fovdellipse(const ConverterCall& call) {
  OverlayPackedPoint centre{};
  int16_t radius_x = 0, radius_y = 0;
  OverlayEllipseOutput out{&centre, &radius_x, &radius_y};
  if (int32_t r = fordellipse(call.cursor, call.remaining, call.attributes, call.resolution, &out, call.state);
      r != 0) {
    return r;
  }
  int32_t e = call.attributes->edgeWidth;
  int32_t w = odd_width(e);
  int32_t rx = static_cast<uint16_t>(radius_x + e / 2 - w / 2);
  int32_t ry = static_cast<uint16_t>(radius_y + e / 2 - w / 2);
  EllipseShape shape{centre, 0x10000, 0x10000, rx > ry ? rx : ry};
  // Radii of 100 and 50 give scaleY 0x8000. The divisor is the larger radius and so is never 0;
  // equal radii skip both divisions.
  if (ry < rx) shape.scaleY = static_cast<int32_t>(int64_t{ry} * 0x10000 / rx);
  if (rx < ry) shape.scaleX = static_cast<int32_t>(int64_t{rx} * 0x10000 / ry);
  // Four polylines of 15, 15, 15 and 9 points through every second step;
  // each starts at the last point of the one before, the last ends at the
  // first point.
  OverlayPackedPoint points[15];
  // Runs on across the parts: 15, 14, 14 and 8 new points take steps 0 to 100, and step 100 wraps
  // to 0, which closes the ellipse.
  int32_t step = 0;
  for (int part = 0; part < 4; ++part) {
    int first = part == 0 ? 0 : 1;
    int last = part == 3 ? 8 : 14;
    // Must come before the loop below, which overwrites points[14] in the middle parts.
    if (part != 0) points[0] = points[14];
    for (int i = first; i <= last; ++i, step += 2) points[i] = fovdellipsepoint(shape, step % 100);
    LineKinds kinds;
    fovdlinekind2(call, kinds, DashUse::kPolyline, w);
    write_pen(*call.out, w, 1);
    // Room for the line kind and 15 points of two values each, exactly 31; the last part fills 19.
    int32_t p[31];
    int count = 0;
    p[count++] = kinds.line;
    for (int i = 0; i <= last; ++i) p[count++] = dots(points[i].x), p[count++] = dots(points[i].y);
    call.out->esc_q(p, static_cast<uint32_t>(count), 'x');
  }
  return written(call);
}

}  // namespace backdrop::commands
