// Ruled lines and boxes on the LW printer stream: the line's kind, width,
// cap style and colour, then its points; a box's sides and rounded
// corners, or its filled outline and sectors.
#include "forms/engine/streams/lw_draw.h"

namespace formengine {
namespace {

// Draws ruled lines and boxes as sequences of printer library calls, reading the raw command at
// fixed offsets. `set_line` sets kind, width, cap and colour in the library session, and the lines
// and arcs drawn afterwards use them, so it has to run first. An outlined box is drawn as separate
// sides shortened by the corner radii, with arcs closing the gaps; a filled one is a polygon with
// cut corners plus a sector for each rounded corner. The first call that fails ends the drawing
// with -1.
constexpr uint32_t kLineDefinitionInBox = 16;

// The line definition of a ruled line (at 0) or a box (at 16).
struct LineDefinition {
  uint8_t kind, colour;
  int32_t width, cap;
  uint8_t dash_code;
  int32_t dashes[6];
};

// Reads 44 bytes from `at`. For a ruled line that ends before its points at 48, and for a box,
// starting at 16, before the fill fields at 64.
LineDefinition line_definition(const uint8_t* at) {
  LineDefinition d{};
  d.kind = at[0];
  d.colour = at[1];
  d.width = read_le_int32(at + 4);
  d.cap = read_le_int32(at + 8);
  d.dash_code = at[16];
  for (int i = 0; i < 6; ++i) d.dashes[i] = read_le_int32(at + 20 + 4 * i);
  return d;
}

// The attributes of a line: its kind with its dashes, width, cap style and colour.
int32_t set_line(ZqErrCtx* ctx, Devtbl* device, const LineDefinition& d, const char* routine) {
  // Indexed by the command's kind 1 to 10, with entry 0 as filler: kind 3 gives 4. A kind outside
  // the range is treated as 0, the one that uses the dash lengths.
  static constexpr int32_t kKinds[11] = {0, 1, 3, 4, 2, 1, 1, 1, 0, 1, 6};
  int32_t kind = d.kind >= 1 && d.kind <= 10 ? kKinds[d.kind] : 0;
  int16_t dashes[6] = {};
  if (kind == 0) {
    // Codes 2, 4 and 6 keep that many lengths and zero the rest. Any other code changes the line
    // to kind 1, with all six lengths still passed along.
    const int kept = d.dash_code == 2 ? 2 : d.dash_code == 4 ? 4 : d.dash_code == 6 ? 6 : -1;
    if (kept < 0) kind = 1;
    for (int i = 0; i < 6; ++i) dashes[i] = static_cast<int16_t>(kept < 0 || i < kept ? d.dashes[i] / 5 : 0);
  }
  // The division drops the remainder, so a width below 5 becomes 0.
  const int32_t width = d.width / 5;
  const int32_t cap = d.cap == 0 ? 0 : d.cap == 1 ? 1 : 2;
  const int32_t colour = d.colour;
  const uint32_t failed_kind = result_code("09", 0x4DB5);
  if (lw_call(ctx, device, kMsetlnk, routine, failed_kind, failed_kind, &kind, static_cast<const int16_t*>(dashes)) != 0)
    return -1;
  if (lw_call(ctx, device, kMsetlnw, routine, result_code("09", 0x4DB9), result_code("09", 0x4DB9), &width) != 0)
    return -1;
  if (lw_call(ctx, device, kMsetolcps, routine, result_code("09", 0x4DB7), result_code("09", 0x4DB7), &cap) != 0)
    return -1;
  return lw_call(ctx, device, kMsetlnc, routine, result_code("09", 0x4DB9), result_code("09", 0x4DB9), &colour);
}

int32_t two_points(ZqErrCtx* ctx, Devtbl* device, const char* routine, int32_t x1, int32_t y1, int32_t x2,
                   int32_t y2) {
  int32_t count = 2;
  const int32_t points[4] = {x1 / 5, y1 / 5, x2 / 5, y2 / 5};
  return lw_call(ctx, device, kMputpl, routine, result_code("09", 0x4DBA), result_code("09", 0x4DBA), &count,
                 static_cast<const int32_t*>(points));
}

struct Box {
  // In the command's order, which differs from the drawing order that `corners` produces.
  int32_t r[4];    // top-left, bottom-left, top-right, bottom-right
  int32_t l, t, rt, b;
  uint8_t fill, fill_colour, density;
  // A selection number looked up in the tables of `outline_box`, not a set of bits.
  uint16_t sides;
};

Box box_of(const uint8_t* command) {
  Box box{};
  for (int i = 0; i < 4; ++i) box.r[i] = read_le_int32(command + 4 * i);
  box.fill = command[64];
  box.fill_colour = command[65];
  box.density = command[66];
  box.sides = read_le16(command + 68);
  box.l = read_le_int32(command + 72);
  box.t = read_le_int32(command + 76);
  box.rt = read_le_int32(command + 80);
  box.b = read_le_int32(command + 84);
  return box;
}

// The rounded corners in drawing order: radius, centre and quadrant.
struct Corner {
  int32_t radius, x, y, quadrant;
};
// Each centre lies one radius inward from both sides: with left and top at 1000 and a radius of
// 100, the top-left centre is (1100, 1100). A radius of 0 yields an entry that the callers skip.
void corners(const Box& box, Corner out[4]) {
  out[0] = {box.r[2], box.rt - box.r[2], box.t + box.r[2], 0};
  out[1] = {box.r[0], box.l + box.r[0], box.t + box.r[0], 1};
  out[2] = {box.r[1], box.l + box.r[1], box.b - box.r[1], 2};
  out[3] = {box.r[3], box.rt - box.r[3], box.b - box.r[3], 3};
}

// A quarter-circle record: centre, start and end directions, radius, then
// a 32-bit 0 (arc) or a 16-bit 1 (sector).
int32_t arc(ZqErrCtx* ctx, Devtbl* device, const char* routine, const Corner& c, bool sector) {
  // Unit steps with y growing down the page. Quadrant 0 runs from the right (1, 0) to the top (0,
  // -1), and each next quadrant starts where the one before ended.
  static constexpr int32_t kDirections[4][4] = {{1, 0, 0, -1}, {0, -1, -1, 0}, {-1, 0, 0, 1}, {0, 1, 1, 0}};
  const int32_t* d = kDirections[c.quadrant];
  LwBlock record;
  record.i32(c.x / 5).i32(c.y / 5).i32(d[0]).i32(d[1]).i32(d[2]).i32(d[3]).i32(c.radius / 5);
  if (sector) record.u16(1);
  else record.i32(0);
  const uint32_t code = result_code("09", sector ? 0x4DBC : 0x4DBB);
  return lw_call(ctx, device, sector ? kMputacca : kMputacax, routine, code, code,
                 static_cast<const void*>(record.data()));
}

bool side_drawn(uint16_t selection, const uint16_t (&selections)[8]) {
  for (uint16_t s : selections)
    if (s == selection) return true;
  return false;
}

int32_t outline_box(ZqErrCtx* ctx, Devtbl* device, const uint8_t* command) {
  static const char* const kRoutine = "zqlwk_linebox";
  if (set_line(ctx, device, line_definition(command + kLineDefinitionInBox), kRoutine) != 0) return -1;
  const Box x = box_of(command);
  // Each table lists the selections that include its side. 1 is in all four, so the whole box is
  // drawn; 3 gives left, right and top; 13 gives the left side alone; 2 is in none.
  static constexpr uint16_t kLeft[8] = {1, 3, 4, 5, 7, 8, 11, 13};
  static constexpr uint16_t kRight[8] = {1, 3, 4, 6, 9, 10, 11, 15};
  static constexpr uint16_t kTop[8] = {1, 3, 5, 6, 7, 9, 12, 14};
  static constexpr uint16_t kBottom[8] = {1, 4, 5, 6, 8, 10, 12, 16};
  // A side stops where its corner begins: with top 1000, bottom 3000, a top-left radius of 200 and
  // a square bottom-left corner, the left side runs from 1200 to 3000.
  if (side_drawn(x.sides, kLeft) && two_points(ctx, device, kRoutine, x.l, x.t + x.r[0], x.l, x.b - x.r[1]) != 0)
    return -1;
  if (side_drawn(x.sides, kRight) && two_points(ctx, device, kRoutine, x.rt, x.t + x.r[2], x.rt, x.b - x.r[3]) != 0)
    return -1;
  if (side_drawn(x.sides, kTop) && two_points(ctx, device, kRoutine, x.l + x.r[0], x.t, x.rt - x.r[2], x.t) != 0)
    return -1;
  if (side_drawn(x.sides, kBottom) && two_points(ctx, device, kRoutine, x.l + x.r[1], x.b, x.rt - x.r[3], x.b) != 0)
    return -1;
  Corner list[4];
  corners(x, list);
  // Rounded corners do not depend on the selected sides.
  for (const Corner& c : list)
    if (c.radius != 0 && arc(ctx, device, kRoutine, c, false) != 0) return -1;
  return 0;
}

// The polygon of a filled box, each point once except the second points
// of the top-left, bottom-left and bottom-right rounded corners.
class Polygon {
 public:
  // Points are compared after the division, so two that differ by less than 5 can count as one.
  // The array holds eight points, which is the most `filled_box` adds: two for each corner.
  void add(int32_t x, int32_t y, bool always = false) {
    x /= 5;
    y /= 5;
    if (!always)
      for (int i = 0; i < count_; ++i)
        if (points_[2 * i] == x && points_[2 * i + 1] == y) return;
    points_[2 * count_] = x;
    points_[2 * count_ + 1] = y;
    ++count_;
  }
  int32_t count_ = 0;
  int32_t points_[16] = {};
};

int32_t filled_box(ZqErrCtx* ctx, Devtbl* device, const uint8_t* command) {
  static const char* const kRoutine = "zqlwk_filbox";
  const Box x = box_of(command);
  // No fill succeeds without a single library call.
  if (x.fill == 0) return 0;
  int32_t zero = 0;
  int32_t three = 3;
  if (lw_call(ctx, device, kMsetolnv, kRoutine, result_code("09", 0x4DB5), result_code("09", 0x4DB5), &zero) != 0 ||
      lw_call(ctx, device, kMsetflis, kRoutine, result_code("09", 0x4DB8), result_code("09", 0x4DB8), &three) != 0)
    return -1;
  // Fills 2 to 10 become 12 to 20. 255 becomes index 0 with the density as its value, and any
  // other fill becomes 11.
  int32_t index = x.fill >= 2 && x.fill <= 10 ? x.fill + 10 : x.fill == 255 ? 0 : 11;
  int32_t value = x.fill == 255 ? x.density : 0;
  if (lw_call(ctx, device, kMsethi, kRoutine, result_code("09", 0x4DB8), result_code("09", 0x4DB8), &index, &value) != 0)
    return -1;
  int32_t colour = x.fill_colour;
  if (lw_call(ctx, device, kMsetfec, kRoutine, result_code("09", 0x4DB9), result_code("09", 0x4DB9), &colour) != 0)
    return -1;
  // The points run down the left side, along the bottom, up the right side and back along the top;
  // another order would make the outline cross itself.
  Polygon p;
  if (x.r[0] != 0) {
    p.add(x.l + x.r[0], x.t);
    p.add(x.l, x.t + x.r[0], true);
  } else {
    p.add(x.l, x.t);
  }
  if (x.r[1] != 0) {
    p.add(x.l, x.b - x.r[1]);
    p.add(x.l + x.r[1], x.b, true);
  } else {
    p.add(x.l, x.b);
  }
  if (x.r[3] != 0) {
    p.add(x.rt - x.r[3], x.b);
    p.add(x.rt, x.b - x.r[3], true);
  } else {
    p.add(x.rt, x.b);
  }
  if (x.r[2] != 0) {
    p.add(x.rt, x.t + x.r[2]);
    // Left out when it meets the first point: with left 0, right 1000 and both top radii 500, each
    // gives x = 100.
    p.add(x.rt - x.r[2], x.t);
  } else {
    p.add(x.rt, x.t);
  }
  int32_t count = p.count_;
  if (lw_call(ctx, device, kMputplg, kRoutine, result_code("09", 0x4DBD), result_code("09", 0x4DBD), &count,
              static_cast<const int32_t*>(p.points_)) != 0)
    return -1;
  // The polygon cuts straight across each rounded corner, and the sectors fill the curved part
  // beyond that cut.
  Corner list[4];
  corners(x, list);
  for (const Corner& c : list)
    if (c.radius != 0 && arc(ctx, device, kRoutine, c, true) != 0) return -1;
  return 0;
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqlwk_ksn(ZqErrCtx* ctx, Ditbl*, Devtbl* device, const uint8_t* command) {
  static const char* const kRoutine = "zqlwk_ksn";
  if (set_line(ctx, device, line_definition(command), kRoutine) != 0) return -1;
  return two_points(ctx, device, kRoutine, read_le_int32(command + 48), read_le_int32(command + 52), read_le_int32(command + 56),
                    read_le_int32(command + 60));
}

extern "C" int32_t zqlwk_box(ZqErrCtx* ctx, Ditbl*, Devtbl* device, const uint8_t* command) {
  // The line kind decides alone: when it is not 0 the fill fields are ignored, so one command
  // gives an outline or a fill, not both.
  return command[kLineDefinitionInBox] != 0 ? outline_box(ctx, device, command) : filled_box(ctx, device, command);
}
