// Glyphs drawn by their numbers in the font file: the output of a text
// shaper, placed at the caller's advances or at the glyphs' own.
#include <cairo.h>

#include <cstdlib>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/font_lock.h"
#include "platform/gdi/font_selection.h"

namespace platform::gdi {

bool DeviceContext::glyphs_out(Point p, const uint16_t* glyphs, int count, const int32_t* advances) {
  FontUse use;
  if (count <= 0) return count == 0;
  if (glyphs == nullptr || display_list_) return false;
  // The glyphs' own advances are measured with the font as drawn.
  cairo_t* measuring = scaled_cairo(false);
  const Font::Description& f = font_->description;
  const bool vertical = vertical_face(f);
  apply_font(measuring, f, mapping_.height_to_device(f.height));
  std::vector<cairo_glyph_t> placed(static_cast<size_t>(count));
  std::vector<Point> starts(static_cast<size_t>(count) + 1);
  starts[0] = p;
  for (int i = 0; i < count; ++i) {
    int32_t advance = 0;
    if (advances != nullptr) {
      advance = advances[i];
    } else if (vertical) {
      // Full-width glyphs advance down the line by the font's height.
      advance = std::abs(f.height);
    } else {
      cairo_glyph_t one{glyphs[i], 0, 0};
      cairo_text_extents_t te;
      cairo_glyph_extents(measuring, &one, 1, &te);
      // Back from device pixels to logical units along x.
      Point ends[] = {{0, 0}, {static_cast<int32_t>(te.x_advance + 0.5), 0}};
      to_logical(ends, 2);
      advance = ends[1].x - ends[0].x;
    }
    const Point& at = starts[static_cast<size_t>(i)];
    starts[static_cast<size_t>(i) + 1] = vertical ? Point{p.x, at.y + advance} : Point{at.x + advance, p.y};
  }
  end(measuring);
  to_device(starts.data(), static_cast<int>(starts.size()));
  double baseline = 0;
  // Down the line each glyph stands upright on its own cell's baseline.
  cairo_t* cr = begin_text_run(starts[0], vertical ? starts[0].x : starts[static_cast<size_t>(count)].x, baseline);
  for (int i = 0; i < count; ++i) {
    const Point& at = starts[static_cast<size_t>(i)];
    placed[static_cast<size_t>(i)] = {glyphs[i], static_cast<double>(vertical ? starts[0].x : at.x),
                                      baseline + (vertical ? at.y - starts[0].y : 0)};
  }
  set_color(cr, text_color_);
  cairo_show_glyphs(cr, placed.data(), count);
  const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  end(cr);
  return ok;
}

}  // namespace platform::gdi
