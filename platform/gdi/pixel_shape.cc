#include "platform/gdi/pixel_shape.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/os/settings/settings.h"

namespace platform::gdi {

namespace {

using Span = std::pair<int32_t, int32_t>;  // pixels [first, second) of a row

struct Run {
  int32_t left, right, top;  // pixels [left, right) from row `top` down
};

// How far inside the pixels' edges the rectangles are drawn: twice the
// 256th of a point cairo keeps a page's paths in (a 30th of a pixel at
// 600 dpi), at least an eighth of a pixel, less than half of one.
double inset_of(cairo_t* page) {
  double dx = 1, dy = 0;
  cairo_user_to_device_distance(page, &dx, &dy);
  double quantum = 1.0 / (256 * std::max(std::hypot(dx, dy), 1e-6));
  return std::clamp(2 * quantum, 1.0 / 8, 3.0 / 8);
}

void add_box(cairo_t* page, double l, double t, double r, double b) {
  cairo_rectangle(page, l, t, r - l, b - t);
}

void add_run(cairo_t* page, const Run& run, int32_t bottom, double inset) {
  add_box(page, run.left + inset, run.top + inset, run.right - inset, bottom - inset);
}

// Rows of different runs meet through bridges over the pixels both rows
// hold, so that the rectangles leave no seam between the rows on a page
// rasterised with antialiasing.
void add_bridges(cairo_t* page, const std::vector<Span>& above, const std::vector<Span>& below,
                 int32_t y, double inset) {
  size_t i = 0, j = 0;
  while (i < above.size() && j < below.size()) {
    int32_t l = std::max(above[i].first, below[j].first);
    int32_t r = std::min(above[i].second, below[j].second);
    if (l < r && above[i] != below[j]) add_box(page, l + inset, y - 2 * inset, r - inset, y + 2 * inset);
    if (above[i].second < below[j].second) {
      ++i;
    } else {
      ++j;
    }
  }
}

// The ink runs of one row of an A8 mask, shifted to page pixels.
void row_runs(const uint8_t* row, int32_t width, int32_t x0, std::vector<Span>& out) {
  out.clear();
  for (int32_t x = 0; x < width;) {
    if (row[x] == 0) {
      ++x;
      continue;
    }
    int32_t start = x;
    while (x < width && row[x] != 0) ++x;
    out.push_back({x0 + start, x0 + x});
  }
}

void copy_line_settings(cairo_t* from, cairo_t* to) {
  cairo_set_line_width(to, cairo_get_line_width(from));
  cairo_set_line_cap(to, cairo_get_line_cap(from));
  cairo_set_line_join(to, cairo_get_line_join(from));
  cairo_set_miter_limit(to, cairo_get_miter_limit(from));
  int n = cairo_get_dash_count(from);
  if (n > 0) {
    std::vector<double> dashes(static_cast<size_t>(n));
    double offset = 0;
    cairo_get_dash(from, dashes.data(), &offset);
    cairo_set_dash(to, dashes.data(), n, offset);
  }
}

// Fills or strokes `from`'s path on `to` with `from`'s settings.
void draw_copy(cairo_t* from, cairo_t* to, bool stroke) {
  cairo_path_t* path = cairo_copy_path(from);
  cairo_new_path(to);
  cairo_append_path(to, path);
  cairo_path_destroy(path);
  cairo_set_tolerance(to, cairo_get_tolerance(from));
  if (stroke) {
    copy_line_settings(from, to);
    cairo_stroke(to);
  } else {
    cairo_set_fill_rule(to, cairo_get_fill_rule(from));
    cairo_fill(to);
  }
}

}  // namespace

PixelShape::PixelShape(cairo_t* page, bool vector) : page_(page), shape_(page) {
  if (!vector) return;
  // Paths on a recording surface of identity transform are kept in 256ths
  // of a device pixel, as on an image.
  cairo_surface_t* scratch = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
  shape_ = cairo_create(scratch);
  cairo_surface_destroy(scratch);
  cairo_set_antialias(shape_, CAIRO_ANTIALIAS_NONE);
}

PixelShape::~PixelShape() {
  if (shape_ != page_) cairo_destroy(shape_);
}

void PixelShape::fill() { paint(false, false); }
void PixelShape::fill_preserve() { paint(false, true); }
void PixelShape::stroke() { paint(true, false); }

void PixelShape::paint_as_path(bool stroke) {
  cairo_set_source(page_, cairo_get_source(shape_));
  draw_copy(shape_, page_, stroke);
}

void PixelShape::paint(bool stroke, bool preserve) {
  if (shape_ == page_) {
    if (stroke) {
      cairo_stroke(page_);
    } else if (preserve) {
      cairo_fill_preserve(page_);
    } else {
      cairo_fill(page_);
    }
    return;
  }
  // The pixels the shape may cover, within the page's drawable area.
  double l, t, r, b;
  if (stroke) {
    cairo_stroke_extents(shape_, &l, &t, &r, &b);
  } else {
    cairo_fill_extents(shape_, &l, &t, &r, &b);
  }
  double cl, ct, cr, cb;
  cairo_clip_extents(page_, &cl, &ct, &cr, &cb);
  auto x0 = static_cast<int32_t>(std::floor(std::max(l, cl))) - 1;
  auto y0 = static_cast<int32_t>(std::floor(std::max(t, ct))) - 1;
  auto x1 = static_cast<int32_t>(std::ceil(std::min(r, cr))) + 1;
  auto y1 = static_cast<int32_t>(std::ceil(std::min(b, cb))) + 1;
  if (x1 - x0 > 2 && y1 - y0 > 2) {
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, x1 - x0, y1 - y0);
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS || os::fault_injected("gdi_shape_pixels")) {
      // No memory for the pixels: the shape goes to the page as a path.
      cairo_surface_destroy(mask);
      paint_as_path(stroke);
      if (!preserve) cairo_new_path(shape_);
      return;
    }
    cairo_t* m = cairo_create(mask);
    cairo_set_antialias(m, CAIRO_ANTIALIAS_NONE);
    cairo_translate(m, -x0, -y0);
    draw_copy(shape_, m, stroke);
    cairo_destroy(m);
    cairo_surface_flush(mask);
    const uint8_t* data = cairo_image_surface_get_data(mask);
    int stride = cairo_image_surface_get_stride(mask);
    // Each row's runs; a run the next row repeats grows into one taller
    // rectangle.
    cairo_new_path(page_);
    double inset = inset_of(page_);
    std::vector<Run> open, next;
    std::vector<Span> above, runs;
    for (int32_t y = 0; y <= y1 - y0; ++y) {
      if (y < y1 - y0) {
        row_runs(data + static_cast<size_t>(y) * stride, x1 - x0, x0, runs);
      } else {
        runs.clear();
      }
      add_bridges(page_, above, runs, y0 + y, inset);
      next.clear();
      size_t i = 0;
      for (const auto& [left, right] : runs) {
        while (i < open.size() && open[i].left < left) add_run(page_, open[i++], y0 + y, inset);
        if (i < open.size() && open[i].left == left && open[i].right == right) {
          next.push_back(open[i++]);
        } else {
          next.push_back({left, right, y0 + y});
        }
      }
      while (i < open.size()) add_run(page_, open[i++], y0 + y, inset);
      open.swap(next);
      above.swap(runs);
    }
    cairo_surface_destroy(mask);
    cairo_set_source(page_, cairo_get_source(shape_));
    cairo_set_fill_rule(page_, CAIRO_FILL_RULE_WINDING);
    cairo_fill(page_);
  }
  if (!preserve) cairo_new_path(shape_);
}

}  // namespace platform::gdi
