// The texts of a page waiting to be drawn: consecutive runs in the same
// font, matrix and colour go to cairo as one glyph list, so that the PDF
// surface handles one operation where it would handle one per run (each
// operation costs it a replay and a region union at the page's end).
// Anything else drawn on the page, and the page's end, draws the waiting
// texts first, so the order of drawing stays the order of the calls.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "outside/pdfdrawing/text_shaping.h"

namespace meta2pdf {

class TextBatch {
 public:
  // Whether runs drawn with `matrix` can wait: its place is a number and
  // it can be inverted. Others are left to cairo, which refuses them.
  bool takes(const cairo_matrix_t& matrix) const;
  // Adds `run` drawn with `matrix` (the run's user space to the device,
  // its translation the run's origin; one `takes`) in the colour `rgb`.
  void add(cairo_t* cr, const cairo_matrix_t& matrix, const double rgb[3], const ShapedRun& run);
  // Draws what waits on `cr` and empties the batch.
  void draw(cairo_t* cr);

 private:
  static bool same_linear(const cairo_matrix_t& a, const cairo_matrix_t& b);
  bool same_state(const cairo_matrix_t& linear, const double rgb[3], cairo_scaled_font_t* font) const;

  // The linear part `takes` last found invertible: whether a matrix
  // inverts depends on it alone.
  mutable bool have_taken_ = false;
  mutable cairo_matrix_t taken_{};

  bool have_inverse_ = false;
  cairo_matrix_t inverted_{};      // the last linear part inverted, and its inverse
  cairo_matrix_t inverse_{};

  cairo_matrix_t linear_{};        // device space without translation
  double rgb_[3] = {0, 0, 0};
  cairo_scaled_font_t* font_ = nullptr;
  std::vector<cairo_glyph_t> glyphs_;   // in the space of `linear_`
  std::string utf8_;
  std::vector<cairo_text_cluster_t> clusters_;
};

}  // namespace meta2pdf
