// Lines and shapes drawn with the pen and filled with the brush: the
// current position and lines from it, rectangles, ellipses, polygons, arcs
// and polylines.
#include "platform/gdi/device_context.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "platform/gdi/axis_stroke.h"
#include "platform/gdi/display_list.h"
#include "platform/gdi/font_selection.h"
#include "platform/gdi/image_pixels.h"
#include "platform/gdi/pixel_shape.h"
#include "platform/gdi/turned_text.h"

namespace platform::gdi {

namespace {

// Whether the closed polygon is an upright rectangle (four corners, or five
// with the first repeated), and its box.
bool upright_rectangle(const std::vector<Point>& p, Rect& box) {
  size_t n = p.size();
  // A repeated first point adds no corner, so five points are judged as four.
  if (n == 5 && p[4] == p[0]) n = 4;
  if (n != 4) return false;
  // The sides must alternate between level and upright. (0,0), (5,0), (5,3), (0,3) passes here,
  // and the same corners walked downward first pass the next test. Corners 0 and 2 are then
  // opposite and give the box.
  const bool across_first = p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x;
  const bool down_first = p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y;
  if (!across_first && !down_first) return false;
  box = {std::min(p[0].x, p[2].x), std::min(p[0].y, p[2].y), std::max(p[0].x, p[2].x), std::max(p[0].y, p[2].y)};
  return true;
}

}  // namespace

int32_t DeviceContext::pen_pixels() const {
  // A mirrored mapping can make the width negative, and a thin pen can scale to zero. The result
  // is still at least one pixel.
  int32_t w = std::abs(mapping_.width_to_device(pen_->width));
  return w < 1 ? 1 : w;
}

Point DeviceContext::move_to(Point p) {
  if (display_list_) display_list_->point(RecordType::kMoveTo, p);
  // Returns the old position in logical coordinates, as it was set.
  return std::exchange(position_, p);
}

bool DeviceContext::line_to(Point p) {
  if (display_list_) display_list_->point(RecordType::kLineTo, p);
  Point from = mapping_.to_device(position_);
  Point to = mapping_.to_device(p);
  // The position moves even if the pen draws nothing. It must change after from is computed, since
  // from is mapped from the old value.
  position_ = p;
  if (pen_->style == PenStyle::kNull) return true;
  if (pen_->extended) {
    if (stroke_axis_directly(from, to)) return true;
    cairo_t* cr = begin();
    stroke_path(cr, {from, to}, false);
    end(cr);
    return true;
  }
  int32_t w = pen_pixels();
  // Splits the width around the line: a width of 3 covers offsets -1 to 1, and a width of 4 covers
  // -2 to 1, the extra pixel going to the left or upper side.
  int32_t lo = -(w / 2);
  int32_t hi = w - w / 2;
  if (from.x == to.x) {
    // The start pixel is drawn, the end pixel is not.
    int32_t t = from.y < to.y ? from.y : to.y + 1;
    // From y 10 down to 14 this fills rows 10 to 13, and from 14 up to 10 rows 11 to 14. Equal
    // points give t equal to b, an empty box, so nothing is drawn.
    int32_t b = from.y < to.y ? to.y : from.y + 1;
    Rect box{from.x + lo, t, from.x + hi, b};
    fill_device_boxes(&box, 1, pen_->color);
  } else if (from.y == to.y) {
    int32_t l = from.x < to.x ? from.x : to.x + 1;
    int32_t r = from.x < to.x ? to.x : from.x + 1;
    Rect box{l, from.y + lo, r, from.y + hi};
    fill_device_boxes(&box, 1, pen_->color);
  } else {
    cairo_t* cr = begin();
    stroke_path(cr, {from, to}, false);
    end(cr);
  }
  return true;
}

void DeviceContext::apply_pen_shape(cairo_t* cr) const {
  static constexpr cairo_line_cap_t caps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_SQUARE,
                                              CAIRO_LINE_CAP_ROUND};
  static constexpr cairo_line_join_t joins[] = {CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_BEVEL,
                                                CAIRO_LINE_JOIN_ROUND};
  // The pen's cap and join values index these tables, so the order of the tables must follow that
  // of the enums.
  cairo_set_line_cap(cr, caps[int(pen_->cap)]);
  cairo_set_line_join(cr, joins[int(pen_->join)]);
  if (!pen_->dashes.empty()) {
    // Dash lengths are used as the pen stores them; unlike its width, they don't go through the
    // mapping.
    std::vector<double> d(pen_->dashes.begin(), pen_->dashes.end());
    // An odd count repeats with drawn and gap exchanged, as cairo does too.
    cairo_set_dash(cr, d.data(), int(d.size()), 0);
  }
}

// Expects points already in device coordinates. A null pen or an empty list draws nothing, so
// callers need not test for them.
void DeviceContext::stroke_path(cairo_t* cr, const std::vector<Point>& pts, bool closed) {
  if (pen_->style == PenStyle::kNull || pts.empty()) return;
  PixelShape shape(cr, vector_page());
  cairo_t* s = shape.cr();
  set_color(s, pen_->color);
  cairo_set_line_width(s, pen_pixels());
  apply_pen_shape(s);
  // Half a pixel moves the path onto pixel centres: a one-pixel line at y 5 then covers exactly 5
  // to 6 instead of straddling two rows.
  cairo_move_to(s, pts[0].x + 0.5, pts[0].y + 0.5);
  for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(s, pts[i].x + 0.5, pts[i].y + 0.5);
  if (closed) cairo_close_path(s);
  shape.stroke();
}

// Draws a plain, undashed extended pen's segment as filled boxes. False means the caller must
// stroke it through cairo.
bool DeviceContext::stroke_axis_directly(Point from, Point to) {
  Rect limit;
  if (!is_raster() || pen_->style == PenStyle::kNull || !pen_->extended || !pen_->dashes.empty() ||
      !direct_pixel_limit(limit))
    return false;
  // The vector is kept per thread so that repeated lines reuse its memory.
  thread_local std::vector<Rect> boxes;
  if (!axis_stroke_boxes(from, to, pen_pixels(), pen_->cap, boxes)) return false;
  return fill_boxes(surface_, boxes.data(), int(boxes.size()), pen_->color, limit);
}

bool DeviceContext::rectangle(const Rect& r) {
  if (display_list_) display_list_->rect(RecordType::kRectangle, r);
  Point p[2] = {{r.left, r.top}, {r.right, r.bottom}};
  to_device(p, 2);
  int32_t l = std::min(p[0].x, p[1].x), rr = std::max(p[0].x, p[1].x);
  int32_t t = std::min(p[0].y, p[1].y), b = std::max(p[0].y, p[1].y);
  const Rect box{l, t, rr, b};
  // An empty box does not count as tiled. It falls through to fill_device_rect, which draws
  // nothing for it.
  const bool tiled = brush_->style == BrushStyle::kPattern && rr > l && b > t;
  const bool filled = tiled && fill_boxes_directly(&box, 1, *brush_);
  cairo_t* cr = begin();
  if (tiled && !filled) {
    cairo_rectangle(cr, l, t, rr - l, b - t);
    set_brush_source(cr, *brush_);
    cairo_fill(cr);
  } else if (!tiled && brush_->style != BrushStyle::kNull) {
    fill_device_rect(cr, l, t, rr, b, brush_->color);
  }
  if (pen_->style != PenStyle::kNull) {
    // The border lies inside the box, and its width is capped at half the box, rounded up. In a
    // box 5 wide a pen of 10 becomes 3, so the sides cover 0 to 3 and 2 to 5 and never reach
    // outside.
    int32_t w = std::min({pen_pixels(), (rr - l + 1) / 2, (b - t + 1) / 2});
    fill_device_rect(cr, l, t, rr, t + w, pen_->color);
    fill_device_rect(cr, l, b - w, rr, b, pen_->color);
    fill_device_rect(cr, l, t, l + w, b, pen_->color);
    fill_device_rect(cr, rr - w, t, rr, b, pen_->color);
  }
  end(cr);
  return true;
}

bool DeviceContext::ellipse(const Rect& r) {
  if (display_list_) display_list_->rect(RecordType::kEllipse, r);
  Point p[2] = {{r.left, r.top}, {r.right, r.bottom}};
  to_device(p, 2);
  double l = std::min(p[0].x, p[1].x), rr = std::max(p[0].x, p[1].x);
  double t = std::min(p[0].y, p[1].y), b = std::max(p[0].y, p[1].y);
  if (rr - l < 1 || b - t < 1) return true;
  cairo_t* cr = begin();
  // Half the pen width is taken off the radius so that the stroke's outer edge meets the box: a
  // box 20 wide with a pen of 4 gives radius 8, stroked from 6 to 10.
  double inset = pen_->style == PenStyle::kNull ? 0 : pen_pixels() / 2.0;
  {
    PixelShape shape(cr, vector_page());
    cairo_t* s = shape.cr();
    cairo_save(s);
    cairo_translate(s, (l + rr) / 2, (t + b) / 2);
    // The floor of 0.5 keeps a thick pen in a small box from giving a zero or negative scale;
    // cairo can't work with a zero one.
    cairo_scale(s, std::max((rr - l) / 2 - inset, 0.5), std::max((b - t) / 2 - inset, 0.5));
    cairo_arc(s, 0, 0, 1, 0, 2 * M_PI);
    // The path stays, but the scale goes. Otherwise the pen would be stretched with the ellipse
    // and be wider along one axis.
    cairo_restore(s);
    if (brush_->style != BrushStyle::kNull) {
      set_brush_source(s, *brush_);
      // Keeps the path, because the outline below strokes the same one.
      shape.fill_preserve();
    }
    if (pen_->style != PenStyle::kNull) {
      set_color(s, pen_->color);
      cairo_set_line_width(s, pen_pixels());
      shape.stroke();
    }
  }
  end(cr);
  return true;
}

bool DeviceContext::polygon(const Point* points, int count) {
  if (points == nullptr || count < 2) return false;
  if (display_list_) display_list_->points(RecordType::kPolygon, points, count);
  std::vector<Point> pts(points, points + count);
  to_device(pts.data(), count);
  // An upright rectangle's fill is its box of pixels.
  Rect box;
  // The order of the tests matters: box is set only once upright_rectangle has returned true.
  const bool filled =
      brush_->style != BrushStyle::kNull && upright_rectangle(pts, box) && fill_boxes_directly(&box, 1, *brush_);
  if (filled && pen_->style == PenStyle::kNull) return true;
  cairo_t* cr = begin();
  if (brush_->style != BrushStyle::kNull && !filled) {
    PixelShape shape(cr, vector_page());
    cairo_t* s = shape.cr();
    // Even-odd leaves areas enclosed twice unfilled, such as the middle of a five-pointed star
    // drawn in one line.
    cairo_set_fill_rule(s, CAIRO_FILL_RULE_EVEN_ODD);
    // The fill uses the corners as they are, on pixel edges, while stroke_path shifts its outline
    // to pixel centres.
    cairo_move_to(s, pts[0].x, pts[0].y);
    for (int i = 1; i < count; ++i) cairo_line_to(s, pts[i].x, pts[i].y);
    cairo_close_path(s);
    set_brush_source(s, *brush_);
    shape.fill();
  }
  stroke_path(cr, pts, true);
  end(cr);
  return true;
}

bool DeviceContext::arc(const Rect& box, Point start, Point finish) {
  if (display_list_) display_list_->arc(box, start, finish);
  Point p[4] = {{box.left, box.top}, {box.right, box.bottom}, start, finish};
  to_device(p, 4);
  double l = std::min(p[0].x, p[1].x), r = std::max(p[0].x, p[1].x);
  double t = std::min(p[0].y, p[1].y), b = std::max(p[0].y, p[1].y);
  // An arc is outline only, so without a pen there is nothing to draw. The call still succeeds.
  if (r - l < 1 || b - t < 1 || pen_->style == PenStyle::kNull) return true;
  double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
  // Angles on the unit circle the box is scaled from; counter-clockwise on
  // the device is toward smaller angles with y growing downward.
  double a0 = std::atan2((p[2].y - cy) / ry, (p[2].x - cx) / rx);
  double a1 = std::atan2((p[3].y - cy) / ry, (p[3].x - cx) / rx);
  cairo_t* cr = begin();
  {
    PixelShape shape(cr, vector_page());
    cairo_t* s = shape.cr();
    cairo_save(s);
    cairo_translate(s, cx, cy);
    cairo_scale(s, rx, ry);
    cairo_arc_negative(s, 0, 0, 1, a0, a1);
    // As in ellipse, the scale is undone before stroking so that the line keeps an even width.
    cairo_restore(s);
    set_color(s, pen_->color);
    cairo_set_line_width(s, pen_pixels());
    apply_pen_shape(s);
    shape.stroke();
  }
  end(cr);
  return true;
}

bool DeviceContext::polyline(const Point* points, int count) {
  if (points == nullptr || count < 2) return false;
  if (display_list_) display_list_->points(RecordType::kPolyline, points, count);
  std::vector<Point> pts(points, points + count);
  to_device(pts.data(), count);
  // A single segment may be drawn directly. Longer lines go through one path, so that the pen's
  // joins apply at the corners.
  if (count == 2 && stroke_axis_directly(pts[0], pts[1])) return true;
  cairo_t* cr = begin();
  stroke_path(cr, pts, false);
  end(cr);
  return true;
}

}  // namespace platform::gdi
