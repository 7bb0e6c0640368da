// Lines, rectangles, paths and link annotations of the stand-in, drawn in
// the page space (points, Y up) as figures (figure.h): by the text writer
// while it writes the document's pages and takes them, else by cairo.
// Recorded as
//   lnes cap=C join=J style=S width=W dashes=D,... colour=R,G,B points=X,Y,...
//   rect line=... fill=P colour=R,G,B from=X,Y to=X,Y
//   path line=... fill=P colour=R,G,B elements=T:X,Y;...
//   link from=X,Y to=X,Y uri=TEXT
// where "line=" is the line's attributes as for lnes ("line=none" for a
// pattern of -1); links are kept for the document's write.
#include <algorithm>
#include <string>

#include "forms/engine/pdf/pdf_library.h"
#include "outside/pdfdrawing/document.h"
#include "outside/pdfdrawing/figure.h"
#include "outside/pdfdrawing/recording.h"

using namespace formengine;
using meta2pdf::Document;
using meta2pdf::Figure;
using meta2pdf::number;
using meta2pdf::numbers;

namespace {


// The attributes are read only once draws_line has accepted the line, so "none" comes back before
// anything is dereferenced. With no dashes the array is not touched and "dashes=none" is written.
std::string line_text(const Meta2PdfLineAttr* line) {
  if (!meta2pdf::draws_line(line)) return "none";
  return "cap=" + std::to_string(line->cap) + " join=" + std::to_string(line->join) +
         " style=" + std::to_string(line->style) + " width=" + number(line->width) +
         " dashes=" + (line->dash_count > 0 ? numbers(line->dashes, line->dash_count) : std::string("none")) +
         " colour=" + numbers(line->colour, 3);
}

// A null fill and a negative pattern read the same in the record, so callers may pass either for
// an unfilled shape. Pattern 0 is a real fill and is listed with its colour.
std::string fill_text(const Meta2PdfFillAttr* fill) {
  if (fill == nullptr || fill->pattern < 0) return "fill=none";
  return "fill=" + std::to_string(fill->pattern) + " colour=" + numbers(fill->colour, 3);
}

// A line that draws nothing passes, which lets rectangles and paths have a fill alone.
// META2PDF_lnes therefore has to ask draws_line for itself. The count and the pointer are tested
// before the loop reads any dash.
bool valid_line(const Meta2PdfLineAttr* line) {
  if (!meta2pdf::draws_line(line)) return true;
  if (line->dash_count < 0 || line->dash_count > 6 || (line->dash_count > 0 && line->dashes == nullptr)) return false;
  // Written as a negated comparison so that a NaN dash is refused along with zero and negative
  // ones.
  for (int i = 0; i < line->dash_count; ++i)
    if (!(line->dashes[i] > 0)) return false;
  return true;
}

}  // namespace

extern "C" {

// Refused arguments return -1 before anything is recorded or drawn. An accepted call is recorded
// first and drawn afterwards, so its record does not depend on how the drawing ends, and the
// drawing's result is what the caller gets.
__attribute__((visibility("default"))) int32_t META2PDF_lnes(void* context, const Meta2PdfLineAttr* line,
                                                             int32_t count, const Meta2PdfPosition* points) {
  Document* document = meta2pdf::open_page_document_of(context);
  if (document == nullptr || !meta2pdf::draws_line(line) || !valid_line(line) || count < 2 || points == nullptr) return -1;
  // The points are read as one flat array of doubles, which holds only while Meta2PdfPosition is
  // exactly x then y without padding. Three points give six numbers.
  meta2pdf::record(document, "lnes " + line_text(line) + " points=" +
                                 numbers(reinterpret_cast<const double*>(points), 2 * count));
  Figure figure;
  figure.kind = Figure::Kind::kLines;
  meta2pdf::set_line(&figure, line);
  // The first point moves and the others draw to it in turn: (0,0), (10,0), (10,5) become a move
  // and two lines, with no closing element added.
  for (int i = 0; i < count; ++i) figure.elements.push_back({i == 0 ? kPathMove : kPathLine, points[i].x, points[i].y});
  return meta2pdf::draw_figure_on_page(document, figure);
}

__attribute__((visibility("default"))) int32_t META2PDF_rect(void* context, const Meta2PdfLineAttr* line,
                                                             const Meta2PdfFillAttr* fill,
                                                             const Meta2PdfPosition* first,
                                                             const Meta2PdfPosition* second) {
  Document* document = meta2pdf::open_page_document_of(context);
  if (document == nullptr || !valid_line(line) || first == nullptr || second == nullptr) return -1;
  // Patterns above 9 are refused here, while negative ones go on and are recorded as "fill=none".
  if (fill != nullptr && fill->pattern > 9) return -1;
  meta2pdf::record(document, "rect line=" + line_text(line) + " " + fill_text(fill) + " from=" +
                                 number(first->x) + "," + number(first->y) + " to=" + number(second->x) + "," +
                                 number(second->y));
  Figure figure;
  figure.kind = Figure::Kind::kRectangles;
  meta2pdf::set_line(&figure, line);
  meta2pdf::set_fill(&figure, fill);
  // A rectangle is a pair of elements, both typed as moves: the first corner, then the width and
  // height rather than the second corner. From 60,400 to 300,440 the second element holds 240 and
  // 40. The sizes are negative when the second corner lies left of or below the first.
  figure.elements = {{kPathMove, first->x, first->y}, {kPathMove, second->x - first->x, second->y - first->y}};
  return meta2pdf::draw_figure_on_page(document, figure);
}

// Pure arithmetic: it needs no document and leaves no record. The caller must give room for four
// points at `curve`.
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
  // The radius at one end runs parallel to the tangent at the other, so each control point moves
  // along the other end's radius. With centre 0,0, start 10,0 and end 0,10 they are about 10,5.52
  // and 5.52,10.
  curve[1] = {start->x + kKappa * (end->x - centre->x), start->y + kKappa * (end->y - centre->y)};
  curve[2] = {end->x + kKappa * (start->x - centre->x), end->y + kKappa * (start->y - centre->y)};
  curve[3] = *end;
  return 0;
}

// The elements are checked in full before the record or the figure is made, so a path with one bad
// element leaves nothing behind. The unnamed integer before the count is ignored.
__attribute__((visibility("default"))) int32_t META2PDF_path(void* context, const Meta2PdfLineAttr* line,
                                                             const Meta2PdfFillAttr* fill, int32_t, int32_t count,
                                                             const Meta2PdfPathElement* elements) {
  Document* document = meta2pdf::open_page_document_of(context);
  if (document == nullptr || !valid_line(line) || count < 1 || elements == nullptr) return -1;
  if (fill != nullptr && fill->pattern > 9) return -1;
  // Moves, lines, curves of three points and closes, and nothing else.
  for (int i = 0; i < count; ++i) {
    const int32_t type = elements[i].type;
    if (type == kPathCurve) {
      // The bound is tested before the two following elements are read. A move and three curve
      // points pass with a count of 4 (at i = 1, 3 < 4), but a count of 3 is refused.
      if (i + 2 >= count || elements[i + 1].type != kPathCurve || elements[i + 2].type != kPathCurve) return -1;
      // Together with the loop's own step this passes all three points, so the next element is
      // judged as the start of something new.
      i += 2;
    } else if (type != kPathMove && type != kPathLine && type != kPathClose) {
      return -1;
    }
  }
  // Every element is listed with its coordinates, closes included, so the record shows just what
  // the caller passed.
  std::string listed;
  for (int i = 0; i < count; ++i)
    listed += (i == 0 ? "" : ";") + std::to_string(elements[i].type) + ":" + number(elements[i].x) + "," +
              number(elements[i].y);
  meta2pdf::record(document, "path line=" + line_text(line) + " " + fill_text(fill) + " elements=" + listed);
  Figure figure;
  figure.kind = Figure::Kind::kPath;
  meta2pdf::set_line(&figure, line);
  meta2pdf::set_fill(&figure, fill);
  // The figure takes its own copy, so it does not depend on the caller's array after this.
  figure.elements.assign(elements, elements + count);
  return meta2pdf::draw_figure_on_page(document, figure);
}

// Nothing is drawn here: the link is only added to the document's list. `attributes` must not be
// null, though its content is not read, and `link` must end in a zero byte.
__attribute__((visibility("default"))) int32_t META2PDF_link(void* context, const Meta2PdfPosition* lower_left,
                                                             const Meta2PdfPosition* upper_right,
                                                             const uint8_t* attributes, int32_t, const char* link) {
  Document* document = meta2pdf::open_page_document_of(context);
  if (document == nullptr || lower_left == nullptr || upper_right == nullptr || attributes == nullptr ||
      link == nullptr)
    return -1;
  const double width = upper_right->x - lower_left->x;
  const double height = upper_right->y - lower_left->y;
  // The corners are compared in the caller's space, before the page matrix. Empty and reversed
  // areas are refused, and so are NaN coordinates.
  if (!(width > 0) || !(height > 0)) return -1;
  meta2pdf::record(document, "link from=" + number(lower_left->x) + "," + number(lower_left->y) + " to=" +
                                 number(upper_right->x) + "," + number(upper_right->y) + " uri=" + link);
  // Written with the document (link_annotations.h), in the page's default
  // space: the area goes through the page matrix as the drawing does.
  const double* m = document->page_matrix;
  // The matrix is in cairo's order: xx, yx, xy, yy, then the shift. With 1, 0, 0, -1, 0, 800 the
  // point 10,20 goes to 10,780.
  auto x_of = [m](double x, double y) { return m[0] * x + m[2] * y + m[4]; };
  auto y_of = [m](double x, double y) { return m[1] * x + m[3] * y + m[5]; };
  const double xs[2] = {x_of(lower_left->x, lower_left->y), x_of(upper_right->x, upper_right->y)};
  const double ys[2] = {y_of(lower_left->x, lower_left->y), y_of(upper_right->x, upper_right->y)};
  // A matrix that flips an axis swaps the corners, so they are sorted again into lowest and
  // highest. Under the flip above, y values of 20 and 40 become 780 and 760 and are stored as 760
  // and 780.
  document->links.push_back({document->pages,
                             {std::min(xs[0], xs[1]), std::min(ys[0], ys[1]), std::max(xs[0], xs[1]),
                              std::max(ys[0], ys[1])},
                             link});
  return 0;
}

}  // extern "C"
