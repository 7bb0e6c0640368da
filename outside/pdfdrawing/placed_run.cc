/*
 * Joins characters shaped one by one into a single run. begin() fixes the origin, add() and
 * add_glyph() append glyphs shifted from it, and run() hands out the result, so begin() must come
 * before the others.
 */
#include "outside/pdfdrawing/placed_run.h"

#include <cmath>

namespace meta2pdf {
namespace {

// 10.003 becomes 2561 / 256 = 10.00390625.
double to_256th(double v) { return std::nearbyint(v * 256) / 256; }

}  // namespace

void PlacedRun::begin(const cairo_matrix_t& matrix) {
  // The segments' room is kept for the next run.
  for (ShapedSegment& segment : run_.segments) {
    segment.glyphs.clear();
    segment.utf8.clear();
    segment.clusters.clear();
  }
  used_ = 0;
  matrix_ = matrix;
  origin_x_ = to_256th(matrix.x0);
  origin_y_ = to_256th(matrix.y0);
}

ShapedSegment& PlacedRun::segment_of(cairo_scaled_font_t* font) {
  // Only the last segment is compared, which keeps drawing order: fonts A, B, A give three
  // segments.
  if (used_ == 0 || run_.segments[used_ - 1].font != font) {
    if (used_ == run_.segments.size()) run_.segments.emplace_back();
    run_.segments[used_++].font = font;
  }
  return run_.segments[used_ - 1];
}

void PlacedRun::add(const cairo_matrix_t& matrix, const ShapedRun& character) {
  // Both places are rounded before subtracting, so errors do not add up along the text.
  const double dx = to_256th(matrix.x0) - origin_x_;
  const double dy = to_256th(matrix.y0) - origin_y_;
  for (const ShapedSegment& segment : character.segments) {
    ShapedSegment& joined = segment_of(segment.font);
    for (cairo_glyph_t glyph : segment.glyphs) {
      glyph.x += dx;
      glyph.y += dy;
      joined.glyphs.push_back(glyph);
    }
    joined.utf8 += segment.utf8;
    joined.clusters.insert(joined.clusters.end(), segment.clusters.begin(), segment.clusters.end());
  }
}

void PlacedRun::add_glyph(const cairo_matrix_t& matrix, cairo_scaled_font_t* font, unsigned long glyph,
                          const char* utf8, int length) {
  ShapedSegment& joined = segment_of(font);
  // A character's own run has its glyph at 0, 0.
  joined.glyphs.push_back({glyph, to_256th(matrix.x0) - origin_x_, to_256th(matrix.y0) - origin_y_});
  joined.utf8.append(utf8, static_cast<size_t>(length));
  joined.clusters.push_back({length, 1});
}

const ShapedRun& PlacedRun::run() {
  // Cuts off segments left from a longer earlier run.
  run_.segments.resize(used_);
  return run_;
}

}  // namespace meta2pdf
