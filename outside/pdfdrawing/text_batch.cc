#include "outside/pdfdrawing/text_batch.h"

#include <algorithm>
#include <cmath>

namespace meta2pdf {
namespace {

// A page's glyphs handed over at most this many at a time.
constexpr size_t kGlyphsAtOnce = 65536;

}  // namespace

bool TextBatch::same_linear(const cairo_matrix_t& a, const cairo_matrix_t& b) {
  return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy;
}

bool TextBatch::same_state(const cairo_matrix_t& linear, const double rgb[3], cairo_scaled_font_t* font) const {
  return font == font_ && same_linear(linear, linear_) && rgb[0] == rgb_[0] && rgb[1] == rgb_[1] && rgb[2] == rgb_[2];
}

bool TextBatch::takes(const cairo_matrix_t& matrix) const {
  if (!std::isfinite(matrix.x0) || !std::isfinite(matrix.y0)) return false;
  // The last run's linear part was inverted already.
  if (have_inverse_ && same_linear(matrix, inverted_)) return true;
  if (have_taken_ && same_linear(matrix, taken_)) return true;
  cairo_matrix_t inverse = matrix;
  if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS) return false;
  taken_ = matrix;
  have_taken_ = true;
  return true;
}

void TextBatch::add(cairo_t* cr, const cairo_matrix_t& matrix, const double rgb[3], const ShapedRun& run) {
  cairo_matrix_t linear = matrix;
  linear.x0 = linear.y0 = 0;
  // The run's origin in the batch's space: the linear part maps it onto
  // the run's translation. Runs mostly share the last one's.
  if (!have_inverse_ || !same_linear(linear, inverted_)) {
    inverted_ = inverse_ = linear;
    cairo_matrix_invert(&inverse_);
    have_inverse_ = true;
  }
  const cairo_matrix_t& inverse = inverse_;
  // Pango's renderer starts a run at cairo's current point, which cairo
  // keeps in device space to 1/256 of a unit.
  double origin_x = std::nearbyint(matrix.x0 * 256) / 256, origin_y = std::nearbyint(matrix.y0 * 256) / 256;
  cairo_matrix_transform_distance(&inverse, &origin_x, &origin_y);
  for (const ShapedSegment& segment : run.segments) {
    if (segment.glyphs.empty()) continue;
    if (!glyphs_.empty() && (!same_state(linear, rgb, segment.font) || glyphs_.size() >= kGlyphsAtOnce)) draw(cr);
    linear_ = linear;
    std::copy(rgb, rgb + 3, rgb_);
    font_ = segment.font;
    for (cairo_glyph_t glyph : segment.glyphs) {
      glyph.x += origin_x;
      glyph.y += origin_y;
      glyphs_.push_back(glyph);
    }
    utf8_ += segment.utf8;
    clusters_.insert(clusters_.end(), segment.clusters.begin(), segment.clusters.end());
  }
}

void TextBatch::draw(cairo_t* cr) {
  if (glyphs_.empty()) return;
  cairo_save(cr);
  cairo_set_matrix(cr, &linear_);
  cairo_set_source_rgb(cr, rgb_[0], rgb_[1], rgb_[2]);
  cairo_set_scaled_font(cr, font_);
  cairo_show_text_glyphs(cr, utf8_.data(), static_cast<int>(utf8_.size()), glyphs_.data(),
                         static_cast<int>(glyphs_.size()), clusters_.data(), static_cast<int>(clusters_.size()),
                         static_cast<cairo_text_cluster_flags_t>(0));
  cairo_restore(cr);
  glyphs_.clear();
  utf8_.clear();
  clusters_.clear();
}

}  // namespace meta2pdf
