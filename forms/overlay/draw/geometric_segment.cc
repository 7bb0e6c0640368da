// Segments handed whole to one extended pen: the system draws the caps,
// joins and dashes. A geometric segment always ends the pattern (no carry).
#include "forms/overlay/draw/draw_internal.h"

namespace backdrop {
namespace {

// Builds an extended pen from the line's style, snapped width and dash entries, then strokes both
// points as one polyline. A style of 0 or a pen that can't be made returns 0 with nothing drawn
// and the carry left as it was.
int32_t draw_geometric(void* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, OverlayLineAttr* line,
                       MngObjectRecord* record) {
  gdi::DeviceContext* d = dc_of(dc);
  uint32_t style = geometric_style(*line);
  if (style == 0) return 0;
  const int32_t P = GetPixToLog(dc);
  const int32_t W = RoundLineWidth(dc, line->width);
  std::vector<int32_t> entries = geometric_entries(d, *line, W, P);
  DrawObjects objects(d, record);
  if (!objects.ext_pen(style, W, line->colour, int32_t(entries.size()), entries.data())) return 0;
  gdi::Point pts[2] = {{x1, y1}, {x2, y2}};
  d->polyline(pts, 2);
  // Cleared only after drawing, so the next segment that shares this line starts at the first
  // pattern element.
  line->carryLength = 0;
  line->carryIndex = 0;
  return 1;
}

}  // namespace

int32_t DrawAxisSegmentGeometric(void* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, OverlayLineAttr* line,
                                 MngObjectRecord* record) {
  if (dc == nullptr || line == nullptr) return 0;
  return draw_geometric(dc, x1, y1, x2, y2, line, record);
}

int32_t DrawSlantSegmentGeometric(void* dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                  OverlayLineAttr* line, MngObjectRecord* record) {
  // A segment parallel to an axis is refused here; DrawAxisSegmentGeometric takes those, and it
  // doesn't check the direction itself.
  if (dc == nullptr || line == nullptr || x1 == x2 || y1 == y2) return 0;
  return draw_geometric(dc, x1, y1, x2, y2, line, record);
}

}  // namespace backdrop
