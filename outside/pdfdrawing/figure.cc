/*
 * Copies a call's line and fill attributes into a Figure and draws such a figure with cairo.
 * set_line and set_fill take the attributes; draw_figure then traces the elements as the current
 * path, fills it and strokes it. The current path of the cairo context is the state the steps
 * share, so the tracing has to come first.
 */
#include "outside/pdfdrawing/figure.h"

#include <algorithm>

namespace meta2pdf {
namespace {

using formengine::kPathClose;
using formengine::kPathCurve;
using formengine::kPathLine;
using formengine::kPathMove;

void stroke(cairo_t* cr, const Figure& figure) {
  set_pen(cr, figure);
  cairo_set_source_rgb(cr, figure.line_rgb[0], figure.line_rgb[1], figure.line_rgb[2]);
  cairo_stroke_preserve(cr);
}

// Fills the current path: solid, or hatch lines clipped to it.
void fill(cairo_t* cr, const Figure& figure) {
  cairo_set_source_rgb(cr, figure.fill_rgb[0], figure.fill_rgb[1], figure.fill_rgb[2]);
  if (figure.fill_pattern == 0) {
    cairo_fill_preserve(cr);
    return;
  }
  cairo_save(cr);
  // The path has to survive the clip, because trace_hatch takes the hatch's extent from it. The
  // restore below lifts the clip again.
  cairo_clip_preserve(cr);
  trace_hatch(cr, figure);
  cairo_set_line_width(cr, kHatchWidth);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace

bool draws_line(const formengine::Meta2PdfLineAttr* line) {
  return line != nullptr && line->pattern != -1 && line->width > 0;
}

// Without a line only `stroked` changes; the other line fields keep their earlier values.
void set_line(Figure* figure, const formengine::Meta2PdfLineAttr* line) {
  figure->stroked = draws_line(line);
  if (!figure->stroked) return;
  figure->cap = line->cap;
  figure->join = line->join;
  figure->width = line->width;
  // A negative dash count is taken as 0 and gives an empty list, which set_pen turns into a solid
  // line.
  figure->dashes.assign(line->dashes, line->dashes + std::max(line->dash_count, 0));
  std::copy(line->colour, line->colour + 3, figure->line_rgb);
}

void set_fill(Figure* figure, const formengine::Meta2PdfFillAttr* fill) {
  // Null and any negative pattern become -1, so the colour below is read only from attributes that
  // exist.
  figure->fill_pattern = fill == nullptr || fill->pattern < 0 ? -1 : fill->pattern;
  if (figure->fill_pattern >= 0) std::copy(fill->colour, fill->colour + 3, figure->fill_rgb);
}

void set_pen(cairo_t* cr, const Figure& figure) {
  cairo_set_line_width(cr, figure.width);
  cairo_set_line_cap(cr, figure.cap == 1 ? CAIRO_LINE_CAP_ROUND : figure.cap == 2 ? CAIRO_LINE_CAP_SQUARE
                                                                                  : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, figure.join == 1 ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
  cairo_set_dash(cr, figure.dashes.empty() ? nullptr : figure.dashes.data(), static_cast<int>(figure.dashes.size()),
                 0);
}

void trace_hatch(cairo_t* cr, const Figure& figure) {
  double x1, y1, x2, y2;
  cairo_path_extents(cr, &x1, &y1, &x2, &y2);
  cairo_new_path(cr);
  // Directions: horizontal, vertical, rising, falling; 5 to 9 cross them.
  static constexpr int kDirections[9] = {1, 2, 4, 8, 3, 12, 15, 5, 10};
  // Pattern 5 takes entry 4, value 3: bits 1 and 2, horizontal and vertical. Pattern 0 would index
  // before the table; fill handles it as solid before coming here.
  const int directions = kDirections[(figure.fill_pattern - 1) % 9];
  // Width plus height lets slanted lines that start left of the box still cross all of it. A box
  // of 10 by 6 gives 16, so d runs from -16 to 16, and horizontal lines appear at d 0, 2, 4 and 6.
  const double span = (x2 - x1) + (y2 - y1);
  for (double d = -span; d <= span; d += 2) {
    if ((directions & 1) != 0 && y1 + d >= y1 && y1 + d <= y2) {
      cairo_move_to(cr, x1, y1 + d);
      cairo_line_to(cr, x2, y1 + d);
    }
    if ((directions & 2) != 0 && x1 + d >= x1 && x1 + d <= x2) {
      cairo_move_to(cr, x1 + d, y1);
      cairo_line_to(cr, x1 + d, y2);
    }
    if ((directions & 4) != 0) {
      cairo_move_to(cr, x1 + d, y1);
      cairo_line_to(cr, x1 + d + span, y1 + span);
    }
    if ((directions & 8) != 0) {
      cairo_move_to(cr, x1 + d, y2);
      cairo_line_to(cr, x1 + d + span, y2 - span);
    }
  }
}

void trace_figure(cairo_t* cr, const Figure& figure) {
  cairo_new_path(cr);
  const std::vector<formengine::Meta2PdfPathElement>& e = figure.elements;
  if (figure.kind == Figure::Kind::kRectangles) {
    for (size_t i = 0; i + 1 < e.size(); i += 2) cairo_rectangle(cr, e[i].x, e[i].y, e[i + 1].x, e[i + 1].y);
    return;
  }
  for (size_t i = 0; i < e.size(); ++i) {
    if (e[i].type == kPathMove) {
      cairo_move_to(cr, e[i].x, e[i].y);
    } else if (e[i].type == kPathLine) {
      cairo_line_to(cr, e[i].x, e[i].y);
    } else if (e[i].type == kPathCurve && i + 2 < e.size()) {
      cairo_curve_to(cr, e[i].x, e[i].y, e[i + 1].x, e[i + 1].y, e[i + 2].x, e[i + 2].y);
      // With the loop's own step this passes the curve's three elements. A curve with fewer than
      // three left adds nothing.
      i += 2;
    } else if (e[i].type == kPathClose) {
      cairo_close_path(cr);
    }
  }
}

void draw_figure(cairo_t* cr, const Figure& figure) {
  cairo_save(cr);
  trace_figure(cr, figure);
  if (figure.fill_pattern >= 0) fill(cr, figure);
  if (figure.stroked) stroke(cr, figure);
  // cairo_save does not cover the current path, so it is cleared by hand.
  cairo_new_path(cr);
  cairo_restore(cr);
}

}  // namespace meta2pdf
