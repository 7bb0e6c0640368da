// The spool of the pages the text writer wrote (direct_text.h): their
// starts, the runs drawn on them and their ends, kept so that cairo can
// draw them again. Records, in the machine's own byte order (the spool
// lives only as long as its document):
//
//   page start  1, width, height (doubles, points), the page matrix (six doubles)
//   run         2, flags, x0, y0 (doubles), [xx, yx, xy, yy], [red, green, blue],
//               segments (u32), each: font (pointer), glyphs (u32), text bytes (u32),
//               flags, the text, each glyph's x, the glyphs' y
//   page end    3
//   figure      4, kind, stroked (bytes), cap, join (i32), width (double),
//               dashes (u32) and each (double), the line's red, green, blue,
//               the fill's pattern (i32), its red, green, blue (doubles),
//               elements (u32), each: type (i32), x, y (doubles)
//
// A run's flags: its linear part is not kept when it is exactly 1, 0, 0, 1;
// its colour is not kept when it is exactly the run before's. A
// segment's flags: its glyphs' x, and their y, are floats when every one
// of them is exactly a float, else doubles; a single y stands for all when
// every glyph has exactly the first one's. A run is spooled only when the
// text writer took it, so that every glyph is one character's own: the
// i-th glyph is the font's glyph of the i-th character of the segment's
// text and its cluster is that character, one glyph. Neither the glyph
// numbers nor the clusters are kept: the reader finds each glyph again
// through the caller's character map.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "outside/pdfdrawing/figure.h"
#include "outside/pdfdrawing/text_shaping.h"

namespace meta2pdf {

enum class SpoolRecord : uint8_t { kPageStart = 1, kRun = 2, kPageEnd = 3, kFigure = 4 };

class RunSpoolWriter {
 public:
  // Each appends its record to `out`.
  void page_start(std::string& out, double width, double height, const cairo_matrix_t& matrix);
  // `run` drawn with `matrix` (the run's space to the page's) in `rgb`:
  // every glyph one character's own, as above.
  void run(std::string& out, const cairo_matrix_t& matrix, const double rgb[3], const ShapedRun& run);
  void page_end(std::string& out);
  // A figure the text writer drew, as its call gave it.
  void figure(std::string& out, const Figure& figure);

 private:
  bool have_colour_ = false;
  double colour_[3] = {0, 0, 0};
};

// One record read back.
struct SpoolEntry {
  SpoolRecord kind = SpoolRecord::kPageEnd;
  double width = 0;           // a page start's
  double height = 0;
  cairo_matrix_t matrix{};    // a page start's page matrix, or a run's matrix
  double rgb[3] = {0, 0, 0};  // a run's
  ShapedRun run;              // a run's
  Figure figure;              // a figure's
};

class RunSpoolReader {
 public:
  // The glyph of a character in a font, as the text writer maps them.
  using GlyphOf = std::function<unsigned long(cairo_scaled_font_t*, uint32_t)>;
  // Reads the records of `in` from its current place.
  RunSpoolReader(std::FILE* in, GlyphOf glyph_of) : in_(in), glyph_of_(std::move(glyph_of)) {}
  // The next record into `entry` (a run's segments, and their room,
  // reused): false at the spool's end, and at a damaged record, after
  // which `damaged()`.
  bool next(SpoolEntry* entry);
  bool damaged() const { return damaged_; }

 private:
  bool read_run(SpoolEntry* entry);
  bool read_figure(Figure* figure);
  bool read_segment(ShapedSegment* segment);

  std::FILE* in_;
  GlyphOf glyph_of_;
  bool damaged_ = false;
  bool have_colour_ = false;
  double colour_[3] = {0, 0, 0};
};

}  // namespace meta2pdf
