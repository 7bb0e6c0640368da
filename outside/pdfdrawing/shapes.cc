// Lines, rectangles, paths and link annotations of the stand-in, drawn
// with cairo in the page space (points, Y up). Recorded as
//   lnes cap=C join=J style=S width=W dashes=D,... colour=R,G,B points=X,Y,...
//   rect line=... fill=P colour=R,G,B from=X,Y to=X,Y
//   path line=... fill=P colour=R,G,B elements=T:X,Y;...
//   link from=X,Y to=X,Y uri=TEXT
// where "line=" is the line's attributes as for lnes ("line=none" for a
// pattern of -1); links are kept for the document's write. Hatch fills 1 to 9 are lines 2 points apart in four
// directions and their crossings.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "forms/engine/pdf/pdf_library.h"
#include "outside/pdfdrawing/document.h"
#include "outside/pdfdrawing/recording.h"

using namespace formengine;
using meta2pdf::Document;
using meta2pdf::number;
using meta2pdf::numbers;

namespace {

bool no_line(const Meta2PdfLineAttr* line) { return line == nullptr || line->pattern == -1 || !(line->width > 0); }

std::string line_text(const Meta2PdfLineAttr* line) {
  if (no_line(line)) return "none";
  return "cap=" + std::to_string(line->cap) + " join=" + std::to_string(line->join) +
         " style=" + std::to_string(line->style) + " width=" + number(line->width) +
         " dashes=" + (line->dash_count > 0 ? numbers(line->dashes, line->dash_count) : std::string("none")) +
         " colour=" + numbers(line->colour, 3);
}

std::string fill_text(const Meta2PdfFillAttr* fill) {
  if (fill == nullptr || fill->pattern < 0) return "fill=none";
  return "fill=" + std::to_string(fill->pattern) + " colour=" + numbers(fill->colour, 3);
}

bool valid_line(const Meta2PdfLineAttr* line) {
  if (no_line(line)) return true;
  if (line->dash_count < 0 || line->dash_count > 6 || (line->dash_count > 0 && line->dashes == nullptr)) return false;
  for (int i = 0; i < line->dash_count; ++i)
    if (!(line->dashes[i] > 0)) return false;
  return true;
}

void stroke(cairo_t* cr, const Meta2PdfLineAttr* line) {
  cairo_set_line_width(cr, line->width);
  cairo_set_line_cap(cr, line->cap == 1 ? CAIRO_LINE_CAP_ROUND : line->cap == 2 ? CAIRO_LINE_CAP_SQUARE
                                                                                : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, line->join == 1 ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
  cairo_set_dash(cr, line->dash_count > 0 ? line->dashes : nullptr, line->dash_count, 0);
  cairo_set_source_rgb(cr, line->colour[0], line->colour[1], line->colour[2]);
  cairo_stroke_preserve(cr);
}

// Fills the current path: solid, or hatch lines clipped to it.
void fill_path(cairo_t* cr, const Meta2PdfFillAttr* fill) {
  cairo_set_source_rgb(cr, fill->colour[0], fill->colour[1], fill->colour[2]);
  if (fill->pattern == 0) {
    cairo_fill_preserve(cr);
    return;
  }
  double x1, y1, x2, y2;
  cairo_path_extents(cr, &x1, &y1, &x2, &y2);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  cairo_new_path(cr);
  // Directions: horizontal, vertical, rising, falling; 5 to 9 cross them.
  static constexpr int kDirections[9] = {1, 2, 4, 8, 3, 12, 15, 5, 10};
  const int directions = kDirections[(fill->pattern - 1) % 9];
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
  cairo_set_line_width(cr, 0.5);
  cairo_stroke(cr);
  cairo_restore(cr);
}

int32_t finish(cairo_t* cr) {
  cairo_new_path(cr);
  return cairo_status(cr) == CAIRO_STATUS_SUCCESS ? 0 : -3;
}

Document* open_page(void* context) {
  Document* document = meta2pdf::document_of(context);
  return document != nullptr && document->page_open ? document : nullptr;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t META2PDF_lnes(void* context, const Meta2PdfLineAttr* line,
                                                             int32_t count, const Meta2PdfPosition* points) {
  Document* document = open_page(context);
  if (document == nullptr || no_line(line) || !valid_line(line) || count < 2 || points == nullptr) return -1;
  meta2pdf::record(document, "lnes " + line_text(line) + " points=" +
                                 numbers(reinterpret_cast<const double*>(points), 2 * count));
  cairo_t* cr = document->cr;
  cairo_save(cr);
  cairo_move_to(cr, points[0].x, points[0].y);
  for (int i = 1; i < count; ++i) cairo_line_to(cr, points[i].x, points[i].y);
  stroke(cr, line);
  const int32_t result = finish(cr);
  cairo_restore(cr);
  return result;
}

__attribute__((visibility("default"))) int32_t META2PDF_rect(void* context, const Meta2PdfLineAttr* line,
                                                             const Meta2PdfFillAttr* fill,
                                                             const Meta2PdfPosition* first,
                                                             const Meta2PdfPosition* second) {
  Document* document = open_page(context);
  if (document == nullptr || !valid_line(line) || first == nullptr || second == nullptr) return -1;
  if (fill != nullptr && fill->pattern > 9) return -1;
  meta2pdf::record(document, "rect line=" + line_text(line) + " " + fill_text(fill) + " from=" +
                                 number(first->x) + "," + number(first->y) + " to=" + number(second->x) + "," +
                                 number(second->y));
  cairo_t* cr = document->cr;
  cairo_save(cr);
  cairo_rectangle(cr, first->x, first->y, second->x - first->x, second->y - first->y);
  if (fill != nullptr && fill->pattern >= 0) fill_path(cr, fill);
  if (!no_line(line)) stroke(cr, line);
  const int32_t result = finish(cr);
  cairo_restore(cr);
  return result;
}

__attribute__((visibility("default"))) int32_t META2PDF_arctocurve(Meta2PdfPosition* curve,
                                                                   const Meta2PdfPosition* centre,
                                                                   const Meta2PdfPosition* start,
                                                                   const Meta2PdfPosition* end, double radius,
                                                                   int32_t) {
  if (curve == nullptr || centre == nullptr || start == nullptr || end == nullptr || !(radius > 0)) return -1;
  // A quarter circle as one cubic: the control points lie on the tangents
  // at the ends, 0.5523 of the radius from them.
  constexpr double kKappa = 0.5522847498;
  curve[0] = *start;
  curve[1] = {start->x + kKappa * (end->x - centre->x), start->y + kKappa * (end->y - centre->y)};
  curve[2] = {end->x + kKappa * (start->x - centre->x), end->y + kKappa * (start->y - centre->y)};
  curve[3] = *end;
  return 0;
}

__attribute__((visibility("default"))) int32_t META2PDF_path(void* context, const Meta2PdfLineAttr* line,
                                                             const Meta2PdfFillAttr* fill, int32_t, int32_t count,
                                                             const Meta2PdfPathElement* elements) {
  Document* document = open_page(context);
  if (document == nullptr || !valid_line(line) || count < 1 || elements == nullptr) return -1;
  if (fill != nullptr && fill->pattern > 9) return -1;
  std::string listed;
  cairo_t* cr = document->cr;
  cairo_save(cr);
  cairo_new_path(cr);
  for (int i = 0; i < count; ++i) {
    const Meta2PdfPathElement& e = elements[i];
    listed += (i == 0 ? "" : ";") + std::to_string(e.type) + ":" + number(e.x) + "," + number(e.y);
    if (e.type == kPathMove) {
      cairo_move_to(cr, e.x, e.y);
    } else if (e.type == kPathLine) {
      cairo_line_to(cr, e.x, e.y);
    } else if (e.type == kPathCurve && i + 2 < count && elements[i + 1].type == kPathCurve &&
               elements[i + 2].type == kPathCurve) {
      cairo_curve_to(cr, e.x, e.y, elements[i + 1].x, elements[i + 1].y, elements[i + 2].x, elements[i + 2].y);
      for (int k = 1; k <= 2; ++k)
        listed += ";" + std::to_string(kPathCurve) + ":" + number(elements[i + k].x) + "," + number(elements[i + k].y);
      i += 2;
    } else if (e.type == kPathClose) {
      cairo_close_path(cr);
    } else {
      cairo_restore(cr);
      return -1;
    }
  }
  meta2pdf::record(document, "path line=" + line_text(line) + " " + fill_text(fill) + " elements=" + listed);
  if (fill != nullptr && fill->pattern >= 0) fill_path(cr, fill);
  if (!no_line(line)) stroke(cr, line);
  const int32_t result = finish(cr);
  cairo_restore(cr);
  return result;
}

__attribute__((visibility("default"))) int32_t META2PDF_link(void* context, const Meta2PdfPosition* lower_left,
                                                             const Meta2PdfPosition* upper_right,
                                                             const uint8_t* attributes, int32_t, const char* link) {
  Document* document = open_page(context);
  if (document == nullptr || lower_left == nullptr || upper_right == nullptr || attributes == nullptr ||
      link == nullptr)
    return -1;
  const double width = upper_right->x - lower_left->x;
  const double height = upper_right->y - lower_left->y;
  if (!(width > 0) || !(height > 0)) return -1;
  meta2pdf::record(document, "link from=" + number(lower_left->x) + "," + number(lower_left->y) + " to=" +
                                 number(upper_right->x) + "," + number(upper_right->y) + " uri=" + link);
  // Written with the document (link_annotations.h), in the page's default
  // space: the area goes through the page matrix as the drawing does.
  const double* m = document->page_matrix;
  auto x_of = [m](double x, double y) { return m[0] * x + m[2] * y + m[4]; };
  auto y_of = [m](double x, double y) { return m[1] * x + m[3] * y + m[5]; };
  const double xs[2] = {x_of(lower_left->x, lower_left->y), x_of(upper_right->x, upper_right->y)};
  const double ys[2] = {y_of(lower_left->x, lower_left->y), y_of(upper_right->x, upper_right->y)};
  document->links.push_back({document->pages,
                             {std::min(xs[0], xs[1]), std::min(ys[0], ys[1]), std::max(xs[0], xs[1]),
                              std::max(ys[0], ys[1])},
                             link});
  return 0;
}

}  // extern "C"
