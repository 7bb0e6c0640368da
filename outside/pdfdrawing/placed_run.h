// The characters of a text drawn each at a place of its own, joined into
// one run drawn from the first character's place: each character's run
// (shaped alone) moved by how far its place lies from the first's. Pango's
// renderer starts a run at cairo's current point, kept to 1/256 of a unit,
// so the places are taken to 1/256 and the glyphs end where each
// character's own run would put them: the sums are exact (places and
// glyph offsets are whole 1/256 and 1/1024 parts of a point).
#pragma once

#include <cairo.h>

#include <cstddef>

#include "outside/pdfdrawing/text_shaping.h"

namespace meta2pdf {

class PlacedRun {
 public:
  // Starts a run whose first character is drawn with `matrix`.
  void begin(const cairo_matrix_t& matrix);
  // Adds the run of a character drawn with `matrix` (the first's linear
  // part, its own place); consecutive glyphs of one font share a segment.
  void add(const cairo_matrix_t& matrix, const ShapedRun& character);
  // Adds a character of `length` bytes of `utf8` drawn as the one glyph
  // `glyph` of `font` at its run's origin, the run drawn with `matrix`.
  void add_glyph(const cairo_matrix_t& matrix, cairo_scaled_font_t* font, unsigned long glyph, const char* utf8,
                 int length);
  // The run joined since `begin`.
  const ShapedRun& run();
  const cairo_matrix_t& matrix() const { return matrix_; }

 private:
  ShapedSegment& segment_of(cairo_scaled_font_t* font);

  ShapedRun run_;          // its first `used_` segments are the run's
  size_t used_ = 0;
  cairo_matrix_t matrix_{};
  double origin_x_ = 0;
  double origin_y_ = 0;
};

}  // namespace meta2pdf
