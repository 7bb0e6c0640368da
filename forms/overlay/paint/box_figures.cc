// Box figures: frames stored as line segments and corner arcs between an
// escape 9 and an escape 19. The sequence reader gathers one box (its
// bounding corners, radii and open sides); the walker draws it as one
// outline. Bodies of form 1 and 2 may hold several boxes in one sequence,
// each complete once its sides and corners have been read.
#include <algorithm>
#include <bit>

#include "forms/overlay/core/big_endian.h"
#include "forms/overlay/core/element_stream.h"
#include "forms/overlay/paint/element_walkers.h"
#include "forms/overlay/paint/shapes.h"

namespace backdrop::paint {
namespace {

// Turns a sequence of elements into bounding boxes and strokes each through DrawBoxOutlineElement.
// walk_box_figure loops over read(), which takes elements from the walk's shared cursor, hands
// escapes to escape() and the rest to element(), and widens the corners with the sides and arcs it
// meets. Attributes go straight into the walk's attributes, so they outlast the box and prepare()
// starts the next one from them. In body form 0 only escape 19 ends a box; in the other forms the
// counts of outstanding sides and corners can end it earlier.
constexpr uint8_t kClosedBox = 17;
constexpr uint8_t kOpenBox = 33;
constexpr int32_t kForm0ArcShift = 3;
constexpr uint32_t kWidthDivisor = 14400 / kPassUnit;

// A width value in overlay units, as the figure's attribute elements give it.
uint8_t width_of(uint32_t value) { return static_cast<uint8_t>(value * 10 / kWidthDivisor / 2); }

// Starts as an inverted range, which empty() reports until a side or arc has been added.
struct BoxCorners {
  int32_t min_x = 0x7FFF, min_y = 0x7FFF, max_x = -32767, max_y = -32767;
  void extend(int32_t lx, int32_t ly, int32_t hx, int32_t hy) {
    min_x = std::min(min_x, lx);
    min_y = std::min(min_y, ly);
    max_x = std::max(max_x, hx);
    max_y = std::max(max_y, hy);
  }
  bool empty() const { return min_x > max_x || min_y > max_y; }
};

struct SequenceReader {
  const ElementWalk& w;
  int body_form;
  BoxCorners corners;
  int32_t sides = 4;
  int32_t corners_left = 0;
  uint8_t draw_flag = 0;

  OverlayPrimitiveAttributes& a() const { return *w.attributes; }

  OverlayPackedPoint position(const uint8_t* at) const {
    OverlayPackedPoint p{};
    foprintchgpos(&p, at, kPassUnit, nullptr);
    return p;
  }

  // Works out what the next box still needs from what the previous one left, so a later box may
  // come without flags of its own. openSides 0x10 gives 3 sides and 0x12 gives 2; each nonzero
  // radius counts as one corner before it is cleared.
  void prepare() {
    sides = 4;
    if (a().primitiveCode != 16) {
      if (a().openSides > 15) sides = 3;
      if (a().openSides & 0x0F) --sides;
    }
    corners_left = 0;
    for (int16_t& r : a().cornerRadius) {
      if (r != 0) ++corners_left;
      r = 0;
    }
  }

  // Bits 0-3 hold the type, bits 8-11 the sides present, bits 12-15 the corners. 0x3704 has type 4
  // and sides 0x7, so it is an open box with openSides 16 that awaits three sides and two corners.
  void read_flags(uint32_t flags) {
    uint32_t type = flags & 0x0F, present = (flags >> 8) & 0x0F;
    if (type == 4) a().primitiveCode = present == 0x0F ? kClosedBox : kOpenBox;
    if (type == 2 || type == 3) a().primitiveCode = kOpenBox;
    if (a().primitiveCode == kClosedBox) {
      a().openSides = 0;
      sides = 4;
    } else if (a().primitiveCode == kOpenBox) {
      struct SidesPresent { uint32_t present; uint8_t open; int32_t sides; };
      // Side bits 3 down to 0 match the side codes 1 to 4, one code per nibble of openSides: 0x7
      // lacks bit 3 and gives 0x10, 0x9 lacks bits 2 and 1 and gives 0x23 (35). A mask without a
      // row, such as 0x5, leaves both values as they stood.
      static constexpr SidesPresent kSides[] = {{0x7, 16, 3}, {0xB, 32, 3}, {0xD, 48, 3}, {0xE, 64, 3},
                                                {0x3, 18, 2}, {0x6, 20, 2}, {0x9, 35, 2}, {0xC, 52, 2}};
      for (const SidesPresent& s : kSides) {
        if (s.present == present) {
          a().openSides = s.open;
          sides = s.sides;
        }
      }
    }
    corners_left = std::popcount((flags >> 12) & 0x0F);
  }

  // One side between two ends, widened by w across its direction.
  void side(OverlayPackedPoint p, OverlayPackedPoint q, int32_t w) {
    // Zero-length and slanted sides add nothing. A level side from (100, 200) to (500, 200) with w
    // 4 covers y 196 to 204, while x stays 100 to 500.
    if (p.x == q.x && p.y == q.y) return;
    int32_t lx = std::min(p.x, q.x), ly = std::min(p.y, q.y), hx = std::max(p.x, q.x), hy = std::max(p.y, q.y);
    if (ly == hy) corners.extend(lx, ly - w, hx, hy + w);
    else if (lx == hx) corners.extend(lx - w, ly, hx + w, hy);
  }

  // One element standing for n parallel sides. The point at offset 16 is the start of the last
  // copy, so starts at x 0 and 300 with n 4 give a step of 100. Each copy counts as a side, which
  // can take sides below zero.
  int32_t repeated_sides(const uint8_t* e, int32_t length) {
    if (length < 30) return kOverlayPastData;
    OverlayPackedPoint p = position(e + 8), q = position(e + 12), repeat = position(e + 16);
    int32_t n = be16(e + 22);
    uint8_t width = width_of(uint32_t{be16(e + 26)} + 1);
    if (width == 0) width = width_of(static_cast<uint32_t>(-int32_t{be16s(e + 28)} + 1));
    a().lineWidth = width;
    int32_t step_x = n >= 2 ? (repeat.x - p.x) / (n - 1) : 0, step_y = n >= 2 ? (repeat.y - p.y) / (n - 1) : 0;
    for (int32_t i = 0; i < n; ++i) {
      if (p.x == q.x && p.y == q.y) break;
      --sides;
      side(p, q, 2 * width);
      p = {static_cast<int16_t>(p.x + step_x), static_cast<int16_t>(p.y + step_y)};
      q = {static_cast<int16_t>(q.x + step_x), static_cast<int16_t>(q.y + step_y)};
    }
    return kOverlayOk;
  }

  // Counts as one corner whatever its start vector, but only a vector along an axis places a
  // quadrant. In form 1, centre (400, 300), a final r of 50 and a vector towards +x extend the
  // limits to x 400-450 and y 250-300.
  int32_t corner(const uint8_t* e, int32_t length, bool open_arc) {
    if (length < 16) return kOverlayPastData;
    --corners_left;
    OverlayPackedPoint centre = position(e + 2);
    int32_t cx = centre.x, cy = centre.y;
    int32_t vx = be16s(e + 6), vy = be16s(e + 8);
    int32_t r = kPassUnit * be16(e + 14) / 1440;
    if (open_arc) r += body_form == 0 ? a().lineWidth - kForm0ArcShift : a().lineWidth;
    if (body_form == 0) {
      cx -= kForm0ArcShift;
      cy -= kForm0ArcShift;
    }
    int16_t radius = static_cast<int16_t>(r);
    // By the start vector's direction.
    if (vx > 0 && vy == 0) {
      a().cornerRadius[0] = radius;
      corners.extend(cx, cy - r, cx + r, cy);
    } else if (vx == 0 && vy < 0) {
      a().cornerRadius[1] = radius;
      corners.extend(cx, cy, cx + r, cy + r);
    } else if (vx == 0 && vy > 0) {
      a().cornerRadius[2] = radius;
      corners.extend(cx - r, cy - r, cx, cy);
    } else if (vx < 0 && vy == 0) {
      a().cornerRadius[3] = radius;
      corners.extend(cx - r, cy, cx, cy + r);
    }
    return kOverlayOk;
  }

  // An escape of the sequence: 0 to go on, 1 when it closed the sequence, -1.
  int32_t escape(const uint8_t* e, int32_t length) {
    switch (escape_identifier(e, length)) {
      case 9:
        if (length < 10) return kOverlayPastData;
        read_flags(be32(e + 6));
        return 0;
      case 11:
        if (length < 8) return kOverlayPastData;
        a().lineEnd = be16(e + 6) == 0 ? 3 : be16(e + 6) == 1 ? 2 : 1;
        return 0;
      case 19:
        // Bit 0x10 of byte 7 turns the closing box off; an escape too short to hold that byte
        // leaves it on. walk_box_figure heeds this in form 2 only.
        draw_flag = length < 8 || (e[7] & 0x10) == 0 ? 1 : 0;
        return 1;
      case 20: a().lineEnd2 = static_cast<int16_t>(fordlineend(e)); return 0;
      case 63: foreadlinedef(e, w.attributes, w.state); return 0;
    }
    return kOverlayPastData;
  }

  int32_t element(uint16_t class_id, const uint8_t* e, int32_t length) {
    uint16_t value = length >= 4 ? be16(e + 2) : 0;
    bool has_value = length >= 4;
    switch (class_id) {
      case kElementExtLineType: foreadlinekindEx(e, w.attributes); return 0;
      case kElementExtEdgeType: foreadlinekindEx2(e, w.attributes); return 0;
      case kElementLineType: foreadlinekind(e, w.attributes, w.state); return 0;
      case kElementLineWidth:
        if (!has_value) return kOverlayPastData;
        a().lineWidth = width_of(value);
        return 0;
      case kElementLineColour: case kElementEdgeColour:
        if (length < 3) return kOverlayPastData;
        a().outlineColour = foprintcolor(e[2], w.state);
        return 0;
      case kElementInteriorStyle:
        if (!has_value) return kOverlayPastData;
        a().hatchStyle = value == 3 ? 1 : 0;
        return 0;
      case kElementEdgeType:
        foreadlinekind2(e, w.attributes, w.state);
        // The outline is stroked with the line attributes, so the edge kind is copied there, as is
        // the edge width below.
        a().lineKind = a().edgeKind;
        return 0;
      case kElementEdgeWidth:
        if (!has_value) return kOverlayPastData;
        a().edgeWidth = width_of(value);
        a().lineWidth = a().edgeWidth;
        return 0;
      case kElementEdgeVisibility:
        if (!has_value) return kOverlayPastData;
        a().edgeVisible = value == 1 ? 1 : 0;
        return 0;
      case kElementDisjointPolyline:
        if (length < 10) return kOverlayPastData;
        --sides;
        side(position(e + 2), position(e + 6), a().lineWidth);
        return 0;
      case kElementDrawingPrimitive:
        if (length >= 6 && be16(e + 4) == kLinePrimitive) return repeated_sides(e, length);
        return 0;
      case kElementArcCentre: return corner(e, length, true);
      case kElementArcCentreClose: return corner(e, length, false);
    }
    return kOverlayPastData;
  }

  // 0 when escape 19 was read, 1 when one box is complete and more
  // elements follow, -1 on an element not accepted.
  int32_t read() {
    prepare();
    corners = {};
    // A box completed before the closing escape is drawn; the escape's flag
    // decides for the box it closes.
    draw_flag = 1;
    while (true) {
      uint16_t class_id = 0;
      int32_t length = 0;
      int32_t result = foreadclassid(*w.cursor, *w.remaining, &class_id, &length);
      if (result == kOverlaySegmentMarker) {
        if (*w.remaining < 4) return kOverlayPastData;
        *w.cursor += 4;
        *w.remaining -= 4;
        continue;
      }
      // A length of 0 would leave the cursor in place and loop forever, so it fails too.
      if (result != 0 || length <= 0) return kOverlayPastData;
      const uint8_t* e = *w.cursor;
      int32_t step = class_id == kElementEscape ? escape(e, length) : element(class_id, e, length);
      if (step < 0) return kOverlayPastData;
      *w.cursor += length;
      *w.remaining -= length;
      if (step == 1) return 0;
      // All sides and corners are in. If an escape follows, reading goes on, so that escape 19 can
      // still close this box and set its draw flag; otherwise the box is returned and the next
      // element belongs to the one after it.
      if (class_id != kElementEscape && body_form != 0 && sides <= 0 && corners_left <= 0) {
        uint16_t next = 0;
        if (foreadclassid(*w.cursor, *w.remaining, &next, nullptr) == kOverlayPastData) return kOverlayPastData;
        if (next != kElementEscape) return 1;
      }
    }
  }
};

}  // namespace

int32_t walk_box_figure(const ElementWalk& w) {
  SequenceReader reader{w, w.context->bodyForm, {}};
  int32_t result = 0;
  do {
    result = reader.read();
    if (result != 0 && result != 1) return result;
    // No side or arc came before the close. In a do loop, continue jumps to the result == 1 test,
    // so the walk still ends once the sequence is closed.
    if (reader.corners.empty()) continue;
    if (w.context->bodyForm == 2 && reader.draw_flag != 1) continue;
    // Changed on a copy, because later elements go on using the walk's attributes. The visible
    // edge makes the primitive path inset the outline, and the cleared hatch keeps it from
    // filling.
    OverlayPrimitiveAttributes copy = *w.attributes;
    copy.edgeVisible = 1;
    copy.hatchStyle = 0;
    ShapePoint p1{reader.corners.min_x, reader.corners.min_y}, p2{reader.corners.max_x, reader.corners.max_y};
    if (DrawBoxOutlineElement(w.context->dc, &p1, &p2, w.context->shapeOption == 2 ? 1 : 0, &copy, w.context) != 0) {
      return -1;
    }
  } while (result == 1);
  return 0;
}

}  // namespace backdrop::paint
