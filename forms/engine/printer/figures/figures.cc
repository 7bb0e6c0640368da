// Ruled lines and boxes of the Windows printer device: plain horizontal and
// vertical lines and square boxes of solid, dotted, dash-dot and dashed
// lines are drawn in pixels; every other figure goes to the overlay
// drawing library.
#include "forms/engine/printer/device/printer_calls.h"
#include "forms/engine/printer/figures/ruled_lines.h"

namespace formengine {
namespace {

// Both entry points set media_on_page before anything else, even for an item that draws nothing,
// and then choose a path. A line goes either to zqfvd02B_ksn or to overlay_line. A box can use
// both ways, its fill painted in pixels and its border drawn by overlay_box, with a flag that
// keeps the fill from being painted twice. A failing step ends the item with -1, and whatever was
// drawn before it stays on the page.
constexpr uint8_t kTop = 1, kRight = 2, kBottom = 4, kLeft = 8;

bool pixel_kind(uint8_t kind) { return kind >= 1 && kind <= 4; }

bool rounded(const BoxItem& box) {
  return box.radii[0] != 0 || box.radii[1] != 0 || box.radii[2] != 0 || box.radii[3] != 0;
}

LineItem side(const BoxItem& box, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  LineItem line{};
  line.style = box.line;
  line.x1 = x1;
  line.y1 = y1;
  line.x2 = x2;
  line.y2 = y2;
  return line;
}

}  // namespace

Shade shade_of_code(uint8_t code) {
  static constexpr Shade kShades[16] = {{9, 900}, {9, 875}, {8, 800}, {8, 750}, {7, 700}, {6, 625},
                                        {6, 600}, {5, 500}, {4, 400}, {4, 375}, {3, 300}, {3, 250},
                                        {2, 200}, {1, 125}, {1, 100}, {1, 50}};
  if (code == 0) return {0, 0};
  // Code 240 takes entry 8, kind 4 at 400 per mille; the range test keeps the index within 0 to
  // 15.
  if (code >= 232 && code <= 247) return kShades[code - 232];
  return {10, 1000};
}

// Patterns outside 3 to 10 draw all four sides. open_sides in overlay_figures.cc maps the same
// patterns for the library, so the two switches must change together.
uint8_t sides_of_pattern(uint16_t pattern) {
  switch (pattern) {
    case 3: return kTop | kRight | kLeft;
    case 4: return kRight | kBottom | kLeft;
    case 5: return kTop | kBottom | kLeft;
    case 6: return kTop | kRight | kBottom;
    case 7: return kTop | kLeft;
    case 8: return kBottom | kLeft;
    case 9: return kTop | kRight;
    case 10: return kRight | kBottom;
    default: return kTop | kRight | kBottom | kLeft;
  }
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfvd021_ksn(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const LineItem* line) {
  dev->media_on_page = 1;
  if (line->style.kind == 0) return 0;
  const bool straight = line->x1 == line->x2 || line->y1 == line->y2;
  if (pixel_kind(line->style.kind) && straight && ditbl->printer.vd_by_overlay != 1)
    return zqfvd02B_ksn(ctx, ditbl, dev, line);
  return overlay_line(ctx, ditbl, dev, line);
}

extern "C" int32_t zqfvd022_box(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const BoxItem* box) {
  dev->media_on_page = 1;
  if (box->line.kind == 0 && box->shading_kind == 0) return 0;
  const bool by_overlay = ditbl->printer.vd_by_overlay == 1;
  bool shaded = false;
  if (!rounded(*box) && !by_overlay) {
    if (box->shading_kind != 0) {
      // Shading kind 255 takes its brush from the code; code 0 yields kind 0 and paints nothing.
      const uint8_t kind = box->shading_kind == 255 ? shade_of_code(box->shading_code).kind : box->shading_kind;
      if (kind != 0) {
        const ShadingRequest request{kind, box->shading_colour, box->left, box->top, box->right, box->bottom};
        if (zqfvd02A_ami(ctx, ditbl, dev, &request) != 0) return -1;
      }
      // Set even when the code gave kind 0, so overlay_box adds no fill later.
      shaded = true;
    }
    if (box->line.kind == 0) return 0;
    if (pixel_kind(box->line.kind)) {
      const uint8_t sides = sides_of_pattern(box->sides);
      const LineItem lines[4] = {side(*box, box->left, box->top, box->right, box->top),
                                 side(*box, box->left, box->top, box->left, box->bottom),
                                 side(*box, box->right, box->top, box->right, box->bottom),
                                 side(*box, box->left, box->bottom, box->right, box->bottom)};
      // Matches lines[] entry by entry; reordering one without the other would draw the wrong
      // sides.
      const uint8_t order[4] = {kTop, kLeft, kRight, kBottom};
      for (int i = 0; i < 4; ++i) {
        if ((sides & order[i]) != 0 && zqfvd02B_ksn(ctx, ditbl, dev, &lines[i]) != 0) return -1;
      }
      return 0;
    }
  }
  // Reached by rounded boxes, line kinds outside 1 to 4 and vd_by_overlay.
  return overlay_box(ctx, ditbl, dev, box, shaded);
}
