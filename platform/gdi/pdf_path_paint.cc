// Paths painted into a text writer's page the way cairo 1.16's PDF surface
// writes them (its PDF operators): the same numbers make the same pixels
// in a reader. A fill goes in the page's space; a stroke is written in
// the user space scaled so that its largest linear part is 1 ("q ... cm"
// round the path), the pen's width and dashes scaled back, so that the
// pen keeps the user space's shape; a fill and a stroke of one path are
// one "B"; a clip goes before them as "W n". Coordinates have three
// decimals, other numbers six.
#include <algorithm>
#include <cmath>

#include "platform/gdi/pdf_numbers.h"
#include "platform/gdi/pdf_text_writer.h"

namespace platform::gdi {
namespace {

// The user matrix's linear part divided by its largest part, and that part.
double factor_out_scale(cairo_matrix_t* m) {
  const double s = std::max({std::fabs(m->xx), std::fabs(m->xy), std::fabs(m->yx), std::fabs(m->yy)});
  cairo_matrix_scale(m, 1.0 / s, 1.0 / s);
  return s;
}

}  // namespace

void TextPdfWriter::put_rgb(const double rgb[3], const char* op) {
  for (int i = 0; i < 3; ++i) {
    put(std::clamp(rgb[i], 0.0, 1.0));
    content_ += ' ';
  }
  content_ += op;
  content_ += '\n';
}

void TextPdfWriter::put_path(const cairo_path_t& path, const cairo_matrix_t& transform, cairo_line_cap_t cap) {
  auto point = [&](double x, double y) {
    cairo_matrix_transform_point(&transform, &x, &y);
    put_number(content_, x, 3);
    content_ += ' ';
    put_number(content_, y, 3);
    content_ += ' ';
  };
  const cairo_path_data_t* d = path.data;
  const int n = path.num_data;
  // A rectangle: a move, three lines along the axes, the first across,
  // then at most a line back to the start or a close and a move or close,
  // in a space that keeps the axes.
  auto is_rectangle = [&]() {
    int ops = 0;
    double xs[5], ys[5];
    int types[6];
    for (int i = 0; i < n && ops < 7; i += d[i].header.length, ++ops) {
      if (ops < 6) types[ops] = d[i].header.type;
      if (ops < 5 && d[i].header.type != CAIRO_PATH_CLOSE_PATH) xs[ops] = d[i + 1].point.x, ys[ops] = d[i + 1].point.y;
    }
    if (ops < 4 || ops > 6 || types[0] != CAIRO_PATH_MOVE_TO) return false;
    for (int k = 1; k < 4; ++k)
      if (types[k] != CAIRO_PATH_LINE_TO) return false;
    if (ops > 4) {
      if (types[4] == CAIRO_PATH_LINE_TO) {
        if (xs[4] != xs[0] || ys[4] != ys[0]) return false;
      } else if (types[4] != CAIRO_PATH_CLOSE_PATH) {
        return false;
      }
      if (ops == 6 && types[5] != CAIRO_PATH_MOVE_TO && types[5] != CAIRO_PATH_CLOSE_PATH) return false;
    }
    const bool keeps_axes = (transform.xx == 0 && transform.yy == 0) || (transform.xy == 0 && transform.yx == 0);
    return keeps_axes && ys[0] == ys[1] && xs[1] == xs[2] && ys[2] == ys[3] && xs[3] == xs[0];
  };
  if (is_rectangle()) {
    double x1 = std::min(d[1].point.x, d[5].point.x), y1 = std::min(d[1].point.y, d[5].point.y);
    double x2 = std::max(d[1].point.x, d[5].point.x), y2 = std::max(d[1].point.y, d[5].point.y);
    cairo_matrix_transform_point(&transform, &x1, &y1);
    cairo_matrix_transform_point(&transform, &x2, &y2);
    for (double v : {x1, y1, x2 - x1, y2 - y1}) {
      put_number(content_, v, 3);
      content_ += ' ';
    }
    content_ += "re ";
    return;
  }
  double move_x = 0, move_y = 0;
  bool has_sub_path = false;
  for (int i = 0; i < n; i += d[i].header.length) {
    const cairo_path_data_t* p = d + i + 1;
    switch (d[i].header.type) {
      case CAIRO_PATH_MOVE_TO:
        move_x = p[0].point.x, move_y = p[0].point.y;
        has_sub_path = false;
        point(p[0].point.x, p[0].point.y);
        content_ += "m ";
        break;
      case CAIRO_PATH_LINE_TO:
        // A line back to the move of a sub-path with nothing else yet
        // draws nothing but with round caps.
        if (cap != CAIRO_LINE_CAP_ROUND && !has_sub_path && p[0].point.x == move_x && p[0].point.y == move_y) break;
        has_sub_path = true;
        point(p[0].point.x, p[0].point.y);
        content_ += "l ";
        break;
      case CAIRO_PATH_CURVE_TO:
        has_sub_path = true;
        for (int k = 0; k < 3; ++k) point(p[k].point.x, p[k].point.y);
        content_ += "c ";
        break;
      case CAIRO_PATH_CLOSE_PATH:
        if (cap != CAIRO_LINE_CAP_ROUND && !has_sub_path) break;
        content_ += "h\n";
        break;
    }
  }
}

void TextPdfWriter::paint_path(const cairo_path_t& path, const PathPaint& paint) {
  if (!paint.filled && !paint.stroked) return;
  page_drawn_ = true;
  end_text();
  // The colours and pen within a save of their own: the writer's text
  // state after it is as before.
  content_ += "q\n";
  const cairo_matrix_t identity{1, 0, 0, 1, 0, 0};
  if (paint.clip != nullptr) {
    // As cairo writes a clip: in the page's space, the nonzero rule.
    put_path(*paint.clip, identity, CAIRO_LINE_CAP_ROUND);
    content_ += "W n\n";
  }
  if (paint.filled) put_rgb(paint.fill_rgb, "rg");
  if (!paint.stroked) {
    put_path(path, identity, CAIRO_LINE_CAP_ROUND);
    content_ += "f\nQ\n";
    return;
  }
  put_rgb(paint.line_rgb, "RG");
  const cairo_matrix_t& user = paint.user;
  const bool has_ctm = !(std::fabs(user.xx) == 1.0 && std::fabs(user.yy) == 1.0 && user.xy == 0 && user.yx == 0);
  double scale = 1;
  cairo_matrix_t pen = identity, path_transform = identity;
  if (has_ctm) {
    pen = user;
    pen.x0 = pen.y0 = 0;
    scale = factor_out_scale(&pen);
    path_transform = pen;
    if (cairo_matrix_invert(&path_transform) != CAIRO_STATUS_SUCCESS) {
      content_ += "Q\n";
      return;
    }
  }
  put(paint.width * scale);
  content_ += " w\n";
  put_integer(content_, paint.cap == CAIRO_LINE_CAP_ROUND ? 1 : paint.cap == CAIRO_LINE_CAP_SQUARE ? 2 : 0);
  content_ += " J\n";
  put_integer(content_, paint.join == CAIRO_LINE_JOIN_ROUND ? 1 : paint.join == CAIRO_LINE_JOIN_BEVEL ? 2 : 0);
  content_ += " j\n";
  if (paint.dash_count > 0) {
    content_ += '[';
    for (int i = 0; i < paint.dash_count; ++i) {
      content_ += ' ';
      put(paint.dashes[i] * scale);
    }
    content_ += "] 0 d\n";
  } else {
    content_ += "[] 0.0 d\n";
  }
  content_ += "10 M ";
  if (has_ctm) {
    // The matrix as cairo prints one: parts below a millionth of a
    // millionth of the largest written as 0.
    const double e = 1e-12 * std::max({std::fabs(pen.xx), std::fabs(pen.xy), std::fabs(pen.yx), std::fabs(pen.yy)});
    content_ += "q ";
    for (double v : {pen.xx, pen.yx, pen.xy, pen.yy}) {
      put(std::fabs(v) < e ? 0 : v);
      content_ += ' ';
    }
    content_ += "0 0 cm\n";
  }
  put_path(path, path_transform, paint.cap);
  content_ += paint.filled ? "B" : "S";
  content_ += has_ctm ? " Q\n" : "\n";
  content_ += "Q\n";
}

}  // namespace platform::gdi
