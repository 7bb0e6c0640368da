// Ruled-line figures: the group of an escape 9 up to its escape 19, read
// element by element. Segments and sets of parallel lines are drawn inside
// the ruling, their ends trimmed by the junction code so that crossing
// lines meet; corner arcs are quarter circles placed by their vectors.
#include <algorithm>
#include <cstring>

#include "forms/overlay/commands/line_rules.h"
#include "forms/overlay/core/big_endian.h"
#include "forms/overlay/core/element_stream.h"

namespace backdrop::commands {
namespace {

// Walks one group of ruled-line elements and draws it as it goes. fovdruled finds each element's
// class and length and hands it to ruled_element, which either stores a setting or draws at once
// through ruled_segment, ruled_line_set or corner_arc. Settings live in RuledGroup and in the
// caller's attributes, so widths and the junction code must come before the lines they apply to,
// and an arc can depend on the line drawn before it. The commands collect in the call's writer,
// while cursor and remaining advance one element at a time.
constexpr int32_t kSegmentLayout = 10;
// Each layout length ends at the last field read: bytes 28 and 29 of a line set, 14 and 15 of an
// arc.
constexpr int32_t kLineSetLayout = 30;
constexpr int32_t kArcLayout = 16;
constexpr uint16_t kLinePrimitive = 12;

// What the group carries from element to element.
struct RuledGroup {
  const ConverterCall& call;
  uint8_t edition;
  int32_t junction = 0;
  int32_t lineId = 0;
  int32_t rawWidth = 0;   // overlay units
  int32_t lineWidth = 0;  // dots
  // A width element sets this together with lineWidth, a line set replaces this one alone; closed
  // arcs may use it to shift their centre.
  int32_t lastWidth = 0;  // dots
  // Set by the last single segment: 2 for an odd width, 1 for an even one, and 0 until there is
  // one.
  int32_t parity = 0;
};

// A unit is 1/1440 inch: at 240 dots per inch the divisor is 60, so 12 units give 2 dots and 5
// units give 0. The resolution must lie between 1 and 14400, or a division by zero follows.
int32_t in_dots(int32_t units, uint16_t resolution) { return units * 10 / (14400 / resolution); }

OverlayPackedPoint position(const RuledGroup& g, const uint8_t* at) {
  OverlayPackedPoint p{};
  foprintchgpos(&p, at, g.call.resolution, g.call.state);
  return p;
}

// At these junction codes the far end is shortened by h, at the others by the line width less h.
// 0x900 is in both lists.
bool horizontal_meets(int32_t j) { return j == 0x900 || j == 0x300 || j == 0xB00; }
bool vertical_meets(int32_t j) { return j == 0xD00 || j == 0x900 || j == 0xC00; }

// The pen and dash pattern of a line of width `width`: its kind.
int32_t start_line(RuledGroup& g, OverlayPackedPoint a, OverlayPackedPoint b, int32_t width) {
  // Set ahead of fovdlinekind, which receives the attributes through the call: 1 is horizontal, 2
  // vertical, 3 slanted.
  g.call.attributes->primitiveCode = a.y == b.y ? 1 : a.x == b.x ? 2 : 3;
  LineKinds kinds;
  fovdlinekind(g.call, kinds, DashUse::kPolyline, odd_width(width));
  write_pen(*g.call.out, odd_width(width), 1);
  return kinds.line;
}

void ruled_segment(RuledGroup& g, const uint8_t* e) {
  OverlayPackedPoint p1 = position(g, e + 2), p2 = position(g, e + 6);
  order_ends(p1, p2);
  if (p1.x == p2.x && p1.y == p2.y) return;
  int32_t lw = g.lineWidth;
  bool horizontal = p1.y == p2.y;
  // One less than half the width rounded up: 1 for 4 dots, 2 for 5.
  int32_t t = horizontal && lw % 2 == 0 ? lw / 2 - 1 : (lw + 1) / 2 - 1;
  int32_t h = half_width(odd_width(lw));
  int32_t kind = start_line(g, p1, p2, lw);
  int32_t x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
  if (horizontal) {
    y1 = y2 = y1 - t + h;
    x1 += h;
    // With lw 5 and h 2, an end at 200 becomes 198 at a listed junction and 197 elsewhere.
    x2 = horizontal_meets(g.junction) ? x2 - h : x2 - lw + h;
  } else {
    // Slanted segments come here too: both ends shift in x and the trimming is done in y.
    x1 = x1 - t + h;
    x2 = x2 - t + h;
    y1 += h;
    y2 = vertical_meets(g.junction) ? y2 - h : y2 - lw + h;
  }
  g.parity = lw % 2 == 1 ? 2 : 1;
  write_segment(*g.call.out, kind, x1, y1, x2, y2);
}

void ruled_line_set(RuledGroup& g, const uint8_t* e) {
  OverlayPackedPoint p1 = position(g, e + 8), p2 = position(g, e + 12), p3 = position(g, e + 16);
  int32_t n = be16(e + 22);
  // Taken before order_ends, so the spacing counts from the stored first point. The division
  // truncates: 100 dots over 4 lines give steps of 33, and the last line lies at 99.
  int32_t dx = n > 1 ? (p3.x - p1.x) / (n - 1) : 0;
  int32_t dy = n > 1 ? (p3.y - p1.y) / (n - 1) : 0;
  order_ends(p1, p2);
  if (p1.x == p2.x && p1.y == p2.y) return;
  uint16_t resolution = g.call.resolution;
  int32_t w = in_dots(int32_t{be16(e + 26)} + 1, resolution);
  // A first width that rounds to 0 dots falls back to the signed field, where a negative value
  // widens the line: -11 gives 12 units, or 2 dots at 240 dots per inch.
  if (w == 0) w = in_dots(1 - int32_t{be16s(e + 28)}, resolution);
  g.lastWidth = w;
  int32_t h = half_width(odd_width(w));
  int32_t kind = start_line(g, p1, p2, w);
  bool horizontal = p1.y == p2.y;
  // A count of 0 draws no line although the pen is already written; a failed writer ends the loop
  // early.
  for (int32_t i = 0; i < n && g.call.out->ok(); ++i) {
    int32_t x1 = p1.x + i * dx, y1 = p1.y + i * dy, x2 = p2.x + i * dx, y2 = p2.y + i * dy;
    if (horizontal) {
      y2 += h;
      x2 = horizontal_meets(g.junction) ? x2 - h : x2 - w + h;
    } else {
      x2 += h;
      y2 = vertical_meets(g.junction) ? y2 - h : y2 - w + h;
    }
    write_segment(*g.call.out, kind, x1 + h, y1 + h, x2, y2);
  }
}

// The quarter a corner arc's start and end vectors name: 0 to 3, or -1.
int quarter_of(const uint8_t* e) {
  // Start x, y, then end x, y. The match is exact, so longer vectors such as 2, 0, 0, 2 give -1.
  static constexpr int16_t kVectors[4][4] = {{1, 0, 0, 1}, {0, 1, -1, 0}, {-1, 0, 0, -1}, {0, -1, 1, 0}};
  for (int q = 0; q < 4; ++q) {
    bool same = true;
    for (int i = 0; i < 4; ++i) same = same && be16s(e + 6 + 2 * i) == kVectors[q][i];
    if (same) return q;
  }
  return -1;
}

void corner_arc(RuledGroup& g, const uint8_t* e, bool open) {
  int quarter = quarter_of(e);
  // Arcs of other vectors are not drawn.
  if (quarter < 0) return;
  // The adjusted centre and radius are the conversion's own: the element
  // in the caller's buffer stays as it is.
  int32_t x = be16(e + 2), y = be16s(e + 4), radius = be16(e + 14);
  if (g.edition == 0) {
    // For a raw width of 20 the radius grows by 7 overlay units, before the conversion to dots.
    if (open) radius += g.rawWidth / 2 - 3;
    x -= 2;
    y += 3;
  }
  uint8_t raw[4];
  put_be16(raw, static_cast<uint16_t>(x));
  put_be16(raw + 2, static_cast<uint16_t>(y));
  OverlayPackedPoint c = position(g, raw);
  int32_t cx = c.x, cy = c.y;
  // The same scale as in_dots, on the low 16 bits as unsigned: 144 units at 240 dots per inch give
  // 24 dots.
  int32_t r = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(radius)) * g.call.resolution / 1440);
  int32_t lw = g.lineWidth;
  int32_t width = 0;
  if (g.edition == 0 || g.lineId == 0) {
    // A closed arc is filled by its own stroke: the pen takes the low byte of the radius as its
    // width. With radius and width both 21, the radius below drops by 10 to 11, and the stroke
    // covers about 0 to 21.
    int32_t v = open ? lw : (r & 0xFF);
    width = odd_width(v);
    if (open && g.edition == 1) r += lw / 2;
    r -= (width + 1) / 2 - 1;
    int32_t u = open ? v : g.lastWidth;
    if (quarter == 0 || quarter == 3) cx = cx - u + width;
    if (quarter == 2 || quarter == 3) cy = cy - u + width;
  } else {
    width = odd_width(open ? lw : (r & 0xFF));
    int32_t h = half_width(width);
    // With lw 5 after an odd segment this adds 3 in quarters 0 and 1 and 4 in the others.
    if (open) r += lw / 2 + g.parity - (quarter <= 1 ? 1 : 0);
    switch (quarter) {
      case 0: cx = cx - lw + h, cy = cy + h; break;
      case 1: cx = cx + h, cy = cy + h; break;
      case 2: cx = cx - h + width, cy = cy - lw + h; break;
      default: cx = cx - lw + h, cy = cy - lw + h; break;
    }
  }
  static constexpr int32_t kAngles[4][2] = {{0, 90}, {90, 180}, {180, 270}, {270, 360}};
  LineKinds kinds;
  fovdlinekind(g.call, kinds, DashUse::kBoth, width);
  write_pen(*g.call.out, width, 0);
  g.call.out->esc_q({kinds.arc, 0, dots(cx), dots(cy), dots(r), kAngles[quarter][0], kAngles[quarter][1]}, '{');
}

// One element of the group: 0 to go on, 1 at the escape 19 that ends it,
// or -1.
int32_t ruled_element(RuledGroup& g, uint16_t class_id, const uint8_t* e, int32_t length) {
  OverlayPrimitiveAttributes* a = g.call.attributes;
  uint16_t resolution = g.call.resolution;
  bool has_value = length >= 4;
  int32_t value = has_value ? be16(e + 2) : 0;
  switch (class_id) {
    case kElementEscape:
      switch (escape_identifier(e, length)) {
        case 9:
          if (length < kSegmentLayout) return kOverlayPastData;
          // The low four bits of byte 8 become the junction code: 9 gives 0x900.
          g.junction = (e[8] & 0x0F) * 256;
          // A group that ends before any line (-1) has no lines to tell
          // apart; a group that never ends fails when the walk runs out.
          g.lineId = fogetlineid_within(e, *g.call.remaining) == 1 ? 1 : 0;
          return 0;
        case 19: return 1;
        case 63: foreadlinedef(e, a, g.call.state); return 0;
      }
      return kOverlayPastData;
    case kElementLineType: foreadlinekind(e, a, g.call.state); return 0;
    case kElementEdgeType: foreadlinekind2(e, a, g.call.state); return 0;
    case kElementLineColour: case kElementFillColour: case kElementEdgeColour: return 0;
    case kElementLineWidth:
      if (!has_value) return kOverlayPastData;
      g.rawWidth = value;
      g.lineWidth = g.lastWidth = in_dots(value, resolution);
      // The attribute keeps just the low 8 bits; the drawing here uses the full width in the
      // group.
      a->lineWidth = static_cast<uint8_t>(g.lineWidth);
      return 0;
    case kElementEdgeWidth:
      if (!has_value) return kOverlayPastData;
      a->edgeWidth = static_cast<uint8_t>(in_dots(value, resolution));
      return 0;
    case kElementInteriorStyle:
      if (!has_value) return kOverlayPastData;
      a->hatchStyle = value == 3 ? 1 : 0;
      return 0;
    case kElementHatchIndex:
      if (!has_value) return kOverlayPastData;
      a->hatchNumber = foprinthatchidx(e);
      return 0;
    case kElementEdgeVisibility:
      if (!has_value) return kOverlayPastData;
      a->edgeVisible = value == 1 ? 1 : 0;
      return 0;
    case kElementDisjointPolyline:
      // One segment is drawn from the first two points; bytes after the tenth are not read.
      if (length < kSegmentLayout) return kOverlayPastData;
      ruled_segment(g, e);
      return 0;
    case kElementDrawingPrimitive:
      if (length < kLineSetLayout || primitive_identifier(e, length) != kLinePrimitive) return kOverlayPastData;
      ruled_line_set(g, e);
      return 0;
    case kElementArcCentre:
    case kElementArcCentreClose:
      if (length < kArcLayout) return kOverlayPastData;
      corner_arc(g, e, class_id == kElementArcCentre);
      return 0;
  }
  return kOverlayPastData;
}

}  // namespace

int32_t fovdruled(const ConverterCall& call, uint8_t edition) {
  RuledGroup g{call, edition};
  // Lines before the first width element use the width the attributes already hold, while rawWidth
  // and lastWidth start at 0.
  g.lineWidth = call.attributes->lineWidth;
  while (true) {
    uint16_t class_id = 0;
    int32_t length = 0;
    int32_t result = foreadclassid(*call.cursor, *call.remaining, &class_id, &length);
    // A segment marker is stepped over as four bytes and never reaches ruled_element.
    if (result == kOverlaySegmentMarker) length = 4;
    else if (result != 0) return result;
    if (length <= 0 || length > *call.remaining) return kOverlayPastData;
    int32_t step = result == 0 ? ruled_element(g, class_id, *call.cursor, length) : 0;
    // An error leaves the cursor on the failing element, whereas the closing escape 19 is consumed
    // before the loop ends.
    if (step < 0) return step;
    *call.cursor += length;
    *call.remaining -= length;
    if (step == 1 || !call.out->ok()) break;
  }
  return written(call);
}

}  // namespace backdrop::commands
