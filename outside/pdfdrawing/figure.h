// A line, rectangle or path of the stand-in as one value: what its call
// gave (the points in the page space, points with Y up), kept so that it
// can be drawn with cairo, written by the text writer or spooled and drawn
// again later the same way.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "forms/engine/pdf/pdf_library.h"

namespace meta2pdf {

struct Figure {
  enum class Kind : uint8_t { kLines = 1, kPath = 2, kRectangles = 3 };
  Kind kind = Kind::kLines;
  // The line; `stroked` false draws none.
  bool stroked = false;
  int32_t cap = 0;    // 0 butt, 1 round, 2 square
  int32_t join = 0;   // 0 mitre, 1 round
  double width = 0;
  std::vector<double> dashes;
  double line_rgb[3] = {0, 0, 0};
  // The fill: -1 none, 0 solid, 1 to 9 hatch lines 2 points apart in four
  // directions and their crossings.
  int32_t fill_pattern = -1;
  double fill_rgb[3] = {0, 0, 0};
  // Lines: the points, a move then lines; a path: its elements, a curve's
  // three points as three elements; rectangles (a box, or a bar code's
  // modules as one path): each its corner, then its width and height as
  // the next element's x and y.
  std::vector<formengine::Meta2PdfPathElement> elements;
};

// Whether the call's line attributes draw a line: not null, of a pattern
// and a width.
bool draws_line(const formengine::Meta2PdfLineAttr* line);
// The figure's line and fill from the call's attributes (either null for
// none).
void set_line(Figure* figure, const formengine::Meta2PdfLineAttr* line);
void set_fill(Figure* figure, const formengine::Meta2PdfFillAttr* fill);

// Sets the figure's pen on `cr`: width, ends, joins and dashes.
void set_pen(cairo_t* cr, const Figure& figure);
// Makes the figure's path on `cr` (its current path replaced), through the
// current matrix.
void trace_figure(cairo_t* cr, const Figure& figure);
// The hatch fill's lines: the width they are stroked with, and their path
// made on `cr` over the extents of its current path (which it replaces),
// for a figure of fill pattern 1 to 9.
inline constexpr double kHatchWidth = 0.5;
void trace_hatch(cairo_t* cr, const Figure& figure);
// Draws the figure with cairo: the fill (solid, or hatch lines clipped to
// the path), then the line; the path is cleared.
void draw_figure(cairo_t* cr, const Figure& figure);

}  // namespace meta2pdf
