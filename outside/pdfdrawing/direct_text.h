// The pages of a document of text and figures, written by the
// platform's PDF text writer (platform/gdi/pdf_text_writer.h) instead of
// cairo: each shaped run's glyphs go straight into the page's content
// stream, in subset fonts the writer embeds at the end, placed as cairo
// would place them, and so do lines, rectangles, paths and bar codes'
// modules, with the paths and pen cairo makes of them. Runs and figures
// are also spooled to a temporary file, so that when the document draws
// anything else (an image, an overlay, an outline) or a text the writer
// does not take, its pages so far can be drawn again with cairo, which
// writes the document from then on.
#pragma once

#include <cairo.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "outside/pdfdrawing/figure.h"
#include "outside/pdfdrawing/run_spool.h"
#include "outside/pdfdrawing/text_batch.h"
#include "outside/pdfdrawing/text_shaping.h"
#include "platform/gdi/pdf_text_writer.h"

namespace meta2pdf {

// The sheet of a document before its first page: an A4 page in points.
inline constexpr double kA4Width = 595.27;
inline constexpr double kA4Height = 841.88;

class DirectText {
 public:
  // `surface`: the document's cairo surface, whose fonts the runs are
  // shaped in. Null when the spool cannot be made.
  static std::unique_ptr<DirectText> create(cairo_surface_t* surface);
  ~DirectText();
  DirectText(const DirectText&) = delete;
  DirectText& operator=(const DirectText&) = delete;

  // A page of `width` by `height` points drawn through `matrix` (cairo's
  // page matrix).
  void begin_page(double width, double height, const cairo_matrix_t& matrix);
  // Writes `run` drawn with `matrix` (the run's space to the page's, as
  // TextBatch takes it) in `rgb`; false, with nothing written, when the
  // writer cannot draw it as cairo would (a turned, scaled or stretched
  // run, a made bold or slant, a font that is not FreeType's, a glyph
  // that is not its character's own, a colour of no 8-bit value).
  bool add(const cairo_matrix_t& matrix, const double rgb[3], const ShapedRun& run);
  // Writes `figure` as cairo would draw it on `cr` (the page's matrix
  // current; its path is left empty), a hatch fill as its lines clipped to
  // the figure; false, with nothing written, when the figure's paths cannot
  // be read back or its pen is of no finite size.
  bool add_figure(cairo_t* cr, const Figure& figure);
  void end_page();
  // The whole document into `pdf`.
  void finish(std::string* pdf);
  // Draws every page so far with cairo on `cr` (the open one left open),
  // through `batch`; false when the spool cannot be read back.
  bool replay(cairo_t* cr, cairo_surface_t* surface, TextBatch& batch);

 private:
  DirectText(cairo_surface_t* surface, std::FILE* spool);
  // A page's records (run_spool.h) are kept until it ends, then written
  // at once.
  void flush_spool();
  // Whether the writer draws `font` (a face's own, of a size it places
  // glyphs in), which it takes in on first sight.
  bool take_font(cairo_scaled_font_t* font);

  platform::gdi::TextPdfWriter writer_;
  std::FILE* spool_;
  bool spool_failed_ = false;
  RunSpoolWriter spool_writer_;
  std::string spooled_;
  std::string pdf_;
  std::vector<cairo_glyph_t> glyphs_;
  std::vector<uint32_t> characters_;
  // Looked up for every run.
  std::unordered_map<cairo_scaled_font_t*, bool> fonts_;   // seen: taken
};

}  // namespace meta2pdf
