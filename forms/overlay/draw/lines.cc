// Lines of every kind between two logical points: a plain or dashed line
// goes to the segment routines; a double line (kind 9) becomes two thin
// lines a third of the width either side of the centre line, a third of the
// width each; a wave line (kind 10) is traced by wave_line.cc.
#include <cmath>
#include <cstdlib>

#include "forms/overlay/draw/draw_internal.h"
#include "forms/overlay/draw/limits.h"

namespace backdrop {
namespace {

// Only a geometricPen of exactly 1 chooses the extended pen; any other value goes to
// DrawAxisSegment.
int32_t axis_segment(void* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, OverlayLineAttr* line,
                     MngObjectRecord* record) {
  return line->geometricPen == 1 ? DrawAxisSegmentGeometric(dc, x1, y1, x2, y2, line, record)
                                 : DrawAxisSegment(dc, x1, y1, x2, y2, line, record);
}

int32_t slant_segment(void* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, OverlayLineAttr* line,
                      MngObjectRecord* record) {
  // The offset lines of a slanted double line can become parallel to an axis once snapped to
  // pixels. The geometric slant routine returns 0 for those, so they are sent to the axis routine.
  if (x1 == x2 || y1 == y2) return axis_segment(dc, x1, y1, x2, y2, line, record);
  return line->geometricPen == 1 ? DrawSlantSegmentGeometric(dc, x1, y1, x2, y2, line, record)
                                 : DrawSlantSegment(dc, x1, y1, x2, y2, line, record);
}

// A copy drawn solid with the width given, its pattern recomputed.
bool solid_copy(void* dc, const OverlayLineAttr& line, int32_t width, OverlayLineAttr* out) {
  *out = line;
  // The kind must change before resolve_pattern runs, since the element count depends on it. The
  // carry fields come over with the copy.
  out->kind = kLineSolid;
  out->width = width;
  return resolve_pattern(dc, *out);
}

// The device width of the line across it (x for vertical lines and slants).
int32_t device_width(gdi::DeviceContext* d, const OverlayLineAttr& line, bool along_y) {
  // Zero for other kinds makes wd / 3 zero in the callers, which sends them down the same
  // single-stroke path as a double line under three pixels wide.
  if (line.kind != kLineDouble) return 0;
  gdi::Point p[2] = {{0, 0}, {line.width, line.width}};
  d->to_device(p, 2);
  return along_y ? std::abs(p[1].y - p[0].y) : std::abs(p[1].x - p[0].x);
}

// The logical length of n device pixels across the line at point at.
int32_t logical_length(gdi::DeviceContext* d, gdi::Point at, int32_t n, bool along_y) {
  // The distance is taken from at itself, not from the pixel it falls on, so for a point between
  // pixels it isn't exactly n pixels.
  gdi::Point dev = to_device(d, at);
  gdi::Point far = to_logical(d, along_y ? gdi::Point{dev.x, dev.y + n} : gdi::Point{dev.x + n, dev.y});
  return along_y ? std::abs(far.y - at.y) : std::abs(far.x - at.x);
}

}  // namespace

// Works on a copy of the line, so the caller's kind, width and pattern stay as they were and only
// the carry is written back, on success. A segment of zero length counts as horizontal.
int32_t DrawAxisLine(void* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, OverlayLineAttr* line,
                     MngObjectRecord* record) {
  if (dc == nullptr || line == nullptr) return 0;
  gdi::DeviceContext* d = dc_of(dc);
  const bool horizontal = y1 == y2;
  OverlayLineAttr work = *line;
  const int32_t wd = device_width(d, work, horizontal);
  if (wd / 3 == 0) {
    // Too narrow for two strokes and a gap: the double line is drawn as one solid line of the full
    // width.
    if (work.kind == kLineDouble && !solid_copy(dc, *line, line->width, &work)) return 0;
    int32_t r = axis_segment(dc, x1, y1, x2, y2, &work, record);
    if (r == 1) {
      line->carryLength = work.carryLength;
      line->carryIndex = work.carryIndex;
    }
    return r;
  }
  // In device pixels: the travel sign along the line, the thin lines a
  // third either side, lengthened unless the ends are flat.
  gdi::Point a = to_device(d, {x1, y1}), b = to_device(d, {x2, y2});
  // For wd = 9 the thin lines lie 3 pixels either side of the centre. Ends that aren't flat move
  // out by 4 - 1 = 3; the thin stroke's own cap adds about wd / 6, so together they reach about as
  // far as the cap of a full-width line.
  const int32_t third = wd / 3;
  const int32_t lengthen = work.endStyle == kEndFlat ? 0 : wd / 2 - wd / 6;
  gdi::Point s1, e1, s2, e2;
  if (horizontal) {
    // The sign is taken on the device, so lengthening moves both ends outward whichever way the
    // line or the mapping runs.
    int32_t t = a.x <= b.x ? 1 : -1;
    int32_t first = a.y - third;
    s1 = {a.x - lengthen * t, first};
    e1 = {b.x + lengthen * t, first};
    s2 = {s1.x, first + 2 * third};
    e2 = {e1.x, first + 2 * third};
  } else {
    int32_t t = a.y <= b.y ? 1 : -1;
    int32_t first = a.x - third;
    s1 = {first, a.y - lengthen * t};
    e1 = {first, b.y + lengthen * t};
    s2 = {first + 2 * third, s1.y};
    e2 = {first + 2 * third, e1.y};
  }
  s1 = to_logical(d, s1), e1 = to_logical(d, e1), s2 = to_logical(d, s2), e2 = to_logical(d, e2);
  const int32_t thin = logical_length(d, {x1, y1}, third, horizontal);
  OverlayLineAttr first, second;
  if (!solid_copy(dc, *line, thin, &first) || axis_segment(dc, s1.x, s1.y, e1.x, e1.y, &first, record) != 1)
    return 0;
  // The copy is solid, so device_width gives 0 and this call goes straight to the segment routine
  // without splitting again. If it fails, the first thin line has already been drawn.
  if (!solid_copy(dc, *line, thin, &second) || DrawAxisLine(dc, s2.x, s2.y, e2.x, e2.y, &second, record) != 1)
    return 0;
  line->carryLength = second.carryLength;
  line->carryIndex = second.carryIndex;
  return 1;
}

// Both coordinate differences must be nonzero: the sine and cosine below are then above zero and
// can be divided by. Axis-parallel lines return 0 and belong to DrawAxisLine.
int32_t DrawSlantLine(void* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, OverlayLineAttr* line,
                      MngObjectRecord* record) {
  if (dc == nullptr || line == nullptr || x1 == x2 || y1 == y2) return 0;
  gdi::DeviceContext* d = dc_of(dc);
  OverlayLineAttr work = *line;
  const int32_t wd = device_width(d, work, false);
  if (wd / 3 == 0) {
    if (work.kind == kLineDouble) {
      // One element is what foGetLineStyle reports for a solid line, so the pattern needn't be
      // resolved again.
      work.kind = kLineSolid;
      work.patternCount = 1;
    }
    int32_t r = line->geometricPen == 1 ? DrawSlantSegmentGeometric(dc, x1, y1, x2, y2, &work, record)
                                        : DrawSlantSegment(dc, x1, y1, x2, y2, &work, record);
    if (r == 1) {
      line->carryLength = work.carryLength;
      line->carryIndex = work.carryIndex;
    }
    return r;
  }
  // Converted to double before subtracting, so the difference cannot overflow. The values carry no
  // direction; the signs come from the device points.
  const double adx = std::abs(double(x2) - x1), ady = std::abs(double(y2) - y1);
  const double len = std::sqrt(adx * adx + ady * ady);
  const double cosv = adx / len, sinv = ady / len;
  gdi::Point a = to_device(d, {x1, y1}), b = to_device(d, {x2, y2});
  gdi::Point s1, e1, s2, e2;
  if (work.endStyle == kEndFlat) {
    // Shifted along one axis only, so the ends stay on the lines through
    // the end points.
    const bool mostly_horizontal = ady < adx;
    // A shift along one axis must be longer than the distance across the line. With wd = 9 and a
    // cosine of 0.8, v is 11.25, first is -4 and apart is 8, so the thin lines sit 4 pixels either
    // side.
    const double v = mostly_horizontal ? wd / cosv : wd / sinv;
    const int32_t first = -RoundHalfAway(v / 3), apart = RoundHalfAway(2 * v / 3);
    gdi::Point ls1, ls2;
    if (mostly_horizontal) {
      int32_t t = a.y <= b.y ? 1 : -1;
      ls1 = to_logical(d, {a.x, a.y + first * t});
      ls2 = to_logical(d, {a.x, a.y + (first + apart) * t});
    } else {
      int32_t t = a.x <= b.x ? 1 : -1;
      ls1 = to_logical(d, {a.x + first * t, a.y});
      ls2 = to_logical(d, {a.x + (first + apart) * t, a.y});
    }
    s1 = ls1, s2 = ls2;
    // The logical shift found at the start is reused at the far end instead of converting that end
    // separately, which keeps each thin line parallel to the centre line.
    e1 = {x2 + (ls1.x - x1), y2 + (ls1.y - y1)};
    e2 = {x2 + (ls2.x - x1), y2 + (ls2.y - y1)};
  } else {
    // u and v are the parts of the width across the line, and e is the lengthening along it. With
    // wd = 9, cosine 0.8 and sine 0.6 they are 5.4, 7.2 and 3, so the first line starts 1 pixel
    // back in x and 4 back in y.
    const double u = wd * sinv, v = wd * cosv, e = wd / 2 - wd / 6;
    // Device offsets, with the travel signs taken on the device.
    const int32_t tx = a.x <= b.x ? 1 : -1, ty = a.y <= b.y ? 1 : -1;
    gdi::Point ds1{a.x - RoundHalfAway(cosv * e - u / 3) * tx, a.y - RoundHalfAway(sinv * e + v / 3) * ty};
    gdi::Point de1{b.x + RoundHalfAway(cosv * e + u / 3) * tx, b.y + RoundHalfAway(sinv * e - v / 3) * ty};
    // Rounded once and added to both ends, so on the device the second line is an exact copy of
    // the first, moved across. In the example the shift is 4 pixels back in x and 5 forward in y.
    gdi::Point shift{-RoundHalfAway(2 * u / 3) * tx, RoundHalfAway(2 * v / 3) * ty};
    s1 = to_logical(d, ds1);
    e1 = to_logical(d, de1);
    s2 = to_logical(d, {ds1.x + shift.x, ds1.y + shift.y});
    e2 = to_logical(d, {de1.x + shift.x, de1.y + shift.y});
  }
  const int32_t thin = logical_length(d, {x1, y1}, wd / 3, false);
  OverlayLineAttr first, second;
  if (!solid_copy(dc, *line, thin, &first) || slant_segment(dc, s1.x, s1.y, e1.x, e1.y, &first, record) != 1)
    return 0;
  if (!solid_copy(dc, *line, thin, &second) || slant_segment(dc, s2.x, s2.y, e2.x, e2.y, &second, record) != 1)
    return 0;
  // Unlike DrawAxisLine, which hands on the second line's carry, a slanted double line restarts
  // the pattern.
  line->carryLength = 0;
  line->carryIndex = 0;
  return 1;
}

}  // namespace backdrop

using namespace backdrop;

// Resolves the pattern on a copy and passes back only the carry, so the same line can be given to
// successive segments. A line of kind kLineNone succeeds without drawing, even with coordinates
// out of range.
BACKDROP_API int32_t foExtLine(void* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, OverlayLineAttr* line,
                               MngObjectRecord* record) {
  if (line == nullptr || dc == nullptr) return 0;
  if (line->kind == kLineNone) return 1;
  if (!coordinates_in_range({x1, y1, x2, y2}) || !width_in_range(line->width)) return 0;
  OverlayLineAttr work = *line;
  if (!resolve_pattern(dc, work)) return 0;
  // A wave that can't be traced is drawn as a solid line of the same width. Its pattern count is
  // already 1, so only the kind changes. A traced wave leaves the caller's carry untouched.
  if (work.kind == kLineWave && DrawWaveLine(dc, x1, y1, x2, y2, &work, record) == 1) return 1;
  if (work.kind == kLineWave) work.kind = kLineSolid;
  int32_t r = x1 == x2 || y1 == y2 ? DrawAxisLine(dc, x1, y1, x2, y2, &work, record)
                                   : DrawSlantLine(dc, x1, y1, x2, y2, &work, record);
  if (r == 1) {
    line->carryLength = work.carryLength;
    line->carryIndex = work.carryIndex;
  }
  return r;
}
