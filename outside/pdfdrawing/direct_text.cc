#include "outside/pdfdrawing/direct_text.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <glib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace meta2pdf {
namespace {

// The smallest font size (points) and the farthest place from the page's
// corner (points, either way) of a run the text writer takes: the writer
// divides places by the size and writes them as whole thousandths of an em.
constexpr double kSmallestSize = 1.0 / 64;
constexpr double kFarthestPlace = 1e6;

// An 8-bit colour part (0 to 255) exactly, or -1.
int colour_part(double value) {
  const double scaled = value * 255;
  const double rounded = std::nearbyint(scaled);
  return rounded >= 0 && rounded <= 255 && std::fabs(scaled - rounded) < 1e-9 ? static_cast<int>(rounded) : -1;
}

}  // namespace

std::unique_ptr<DirectText> DirectText::create(cairo_surface_t* surface) {
  std::FILE* spool = std::tmpfile();
  if (spool == nullptr) return nullptr;
  return std::unique_ptr<DirectText>(new DirectText(surface, spool));
}

DirectText::DirectText(cairo_surface_t* surface, std::FILE* spool)
    : writer_(surface, 1.0, platform::gdi::TextPdfWriter::Page{kA4Width, kA4Height, 0, 0}), spool_(spool) {}

DirectText::~DirectText() { std::fclose(spool_); }

void DirectText::flush_spool() {
  if (!spooled_.empty() && std::fwrite(spooled_.data(), 1, spooled_.size(), spool_) != spooled_.size())
    spool_failed_ = true;
  spooled_.clear();
}

void DirectText::begin_page(double width, double height, const cairo_matrix_t& matrix) {
  writer_.set_page(platform::gdi::TextPdfWriter::Page{width, height, 0, 0});
  spool_writer_.page_start(spooled_, width, height, matrix);
}

bool DirectText::take_font(cairo_scaled_font_t* font) {
  if (const auto known = fonts_.find(font); known != fonts_.end()) return known->second;
  // A face's own bold or italic is taken; the bold or slant fontconfig
  // makes for a face without one is left to cairo, which embeds such a
  // font as outlines of its own (Type 1C), not as the face's file.
  const bool taken = cairo_scaled_font_get_type(font) == CAIRO_FONT_TYPE_FT &&
                     cairo_ft_font_face_get_synthesize(cairo_scaled_font_get_font_face(font)) == 0;
  if (taken) writer_.fonts().add_font(font, platform::gdi::PdfTextFonts::Synthesis{});
  // The writer places glyphs in ems of a font of some size, at places it
  // writes as numbers: a font of no size (a text of size 0, a scale out of
  // range) is left to cairo.
  cairo_matrix_t font_matrix;
  cairo_scaled_font_get_font_matrix(font, &font_matrix);
  const double size = std::hypot(font_matrix.yx, font_matrix.yy);
  const bool drawn = taken && std::isfinite(size) && size >= kSmallestSize;
  fonts_.emplace(font, drawn);
  return drawn;
}

bool DirectText::add(const cairo_matrix_t& matrix, const double rgb[3], const ShapedRun& run) {
  // Runs upright at the page's own scale: the writer's glyphs are placed
  // in the page's space at their font's size.
  if (matrix.xx != 1 || matrix.yy != 1 || matrix.xy != 0 || matrix.yx != 0) return false;
  if (!std::isfinite(matrix.x0) || !std::isfinite(matrix.y0)) return false;
  const int red = colour_part(rgb[0]), green = colour_part(rgb[1]), blue = colour_part(rgb[2]);
  if (red < 0 || green < 0 || blue < 0) return false;
  // Where cairo starts the run (TextBatch): its place to 1/256 of a point.
  const double origin_x = std::nearbyint(matrix.x0 * 256) / 256, origin_y = std::nearbyint(matrix.y0 * 256) / 256;
  // Every glyph is one character's own glyph in the font, as the writer
  // maps characters to glyphs; the characters are kept for the writer.
  characters_.clear();
  for (const ShapedSegment& segment : run.segments) {
    if (!take_font(segment.font)) return false;
    // A glyph at no finite place is left to cairo.
    for (const cairo_glyph_t& g : segment.glyphs)
      if (!(std::fabs(g.x + origin_x) < kFarthestPlace) || !(std::fabs(g.y + origin_y) < kFarthestPlace)) return false;
    size_t glyph = 0;
    const char* text = segment.utf8.data();
    for (const cairo_text_cluster_t& cluster : segment.clusters) {
      if (cluster.num_glyphs != 1 || cluster.num_bytes <= 0 || glyph >= segment.glyphs.size()) return false;
      // An ASCII character is its own byte, as glib reads it.
      const auto lead = static_cast<unsigned char>(*text);
      const char* next = lead < 0x80 ? text + 1 : g_utf8_next_char(text);
      if (next - text != cluster.num_bytes) return false;
      const uint32_t character = lead < 0x80 ? lead : g_utf8_get_char(text);
      if (writer_.fonts().glyph_of(segment.font, character) != segment.glyphs[glyph].index) return false;
      characters_.push_back(character);
      text = next;
      ++glyph;
    }
    if (glyph != segment.glyphs.size()) return false;
  }
  const platform::gdi::Color colour = static_cast<platform::gdi::Color>(red | green << 8 | blue << 16);
  const std::vector<platform::gdi::Rect> no_clip;
  // A segment's characters are the first of its text, one a glyph.
  const uint32_t* characters = characters_.data();
  for (const ShapedSegment& segment : run.segments) {
    if (segment.glyphs.empty()) continue;
    glyphs_.assign(segment.glyphs.begin(), segment.glyphs.end());
    for (cairo_glyph_t& g : glyphs_) {
      g.x += origin_x;
      g.y += origin_y;
    }
    writer_.show_text(segment.font, colour, glyphs_.data(), characters, static_cast<int>(glyphs_.size()), no_clip);
    characters += glyphs_.size();
  }
  spool_writer_.run(spooled_, matrix, rgb, run);
  return true;
}

bool DirectText::add_figure(cairo_t* cr, const Figure& figure) {
  // A pen of no finite size is left to cairo, which writes it as it is.
  if (figure.stroked && !std::isfinite(figure.width)) return false;
  for (double dash : figure.dashes)
    if (!std::isfinite(dash)) return false;
  // The paths as cairo keeps them: made through the page's matrix, read
  // back in the surface's units, where their points lie in 256ths of a
  // point.
  cairo_save(cr);
  cairo_matrix_t user;
  cairo_get_matrix(cr, &user);
  auto surface_path = [&] {
    cairo_identity_matrix(cr);
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_set_matrix(cr, &user);
    return path;
  };
  trace_figure(cr, figure);
  set_pen(cr, figure);
  // What cairo leaves out of its document as covering nothing: a fill of
  // no area (a hatch too: its lines are clipped to the figure), a stroke
  // of no extent (a line of no length with butt ends).
  double x1, y1, x2, y2;
  bool filled = figure.fill_pattern >= 0;
  if (filled) {
    cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
    filled = x1 < x2 && y1 < y2;
  }
  bool stroked = figure.stroked;
  if (stroked) {
    cairo_stroke_extents(cr, &x1, &y1, &x2, &y2);
    stroked = x1 < x2 && y1 < y2;
  }
  const cairo_line_cap_t cap = cairo_get_line_cap(cr);
  const cairo_line_join_t join = cairo_get_line_join(cr);
  cairo_path_t* outline = surface_path();
  cairo_path_t* hatch = nullptr;
  if (figure.fill_pattern > 0) {
    trace_hatch(cr, figure);
    hatch = surface_path();
  }
  cairo_new_path(cr);
  cairo_restore(cr);
  const bool copied =
      outline->status == CAIRO_STATUS_SUCCESS && (hatch == nullptr || hatch->status == CAIRO_STATUS_SUCCESS);
  if (copied) {
    platform::gdi::TextPdfWriter::PathPaint paint;
    paint.user = user;
    if (hatch != nullptr) {
      // The hatch lines clipped to the figure, in the fill's colour, with
      // cairo's default pen of the hatch's width.
      platform::gdi::TextPdfWriter::PathPaint lines;
      lines.user = user;
      lines.stroked = filled;
      std::copy(figure.fill_rgb, figure.fill_rgb + 3, lines.line_rgb);
      lines.width = kHatchWidth;
      lines.clip = outline;
      writer_.paint_path(*hatch, lines);
      filled = false;
    }
    paint.filled = filled;
    std::copy(figure.fill_rgb, figure.fill_rgb + 3, paint.fill_rgb);
    paint.stroked = stroked;
    std::copy(figure.line_rgb, figure.line_rgb + 3, paint.line_rgb);
    paint.width = figure.width;
    paint.cap = cap;
    paint.join = join;
    paint.dashes = figure.dashes.data();
    paint.dash_count = static_cast<int>(figure.dashes.size());
    writer_.paint_path(*outline, paint);
    spool_writer_.figure(spooled_, figure);
  }
  cairo_path_destroy(outline);
  if (hatch != nullptr) cairo_path_destroy(hatch);
  return copied;
}

void DirectText::end_page() {
  writer_.end_page(pdf_);
  spool_writer_.page_end(spooled_);
  flush_spool();
}

void DirectText::finish(std::string* pdf) {
  writer_.finish(pdf_);
  *pdf = std::move(pdf_);
  pdf_.clear();
}

bool DirectText::replay(cairo_t* cr, cairo_surface_t* surface, TextBatch& batch) {
  flush_spool();
  if (spool_failed_ || std::fflush(spool_) != 0) return false;
  std::rewind(spool_);
  RunSpoolReader reader(spool_, [this](cairo_scaled_font_t* font, uint32_t character) {
    return static_cast<unsigned long>(writer_.fonts().glyph_of(font, character));
  });
  for (SpoolEntry entry; reader.next(&entry);) {
    switch (entry.kind) {
      case SpoolRecord::kPageStart:
        cairo_pdf_surface_set_size(surface, entry.width, entry.height);
        cairo_set_matrix(cr, &entry.matrix);
        break;
      case SpoolRecord::kPageEnd:
        batch.draw(cr);
        cairo_show_page(cr);
        break;
      case SpoolRecord::kRun:
        batch.add(cr, entry.matrix, entry.rgb, entry.run);
        break;
      case SpoolRecord::kFigure:
        // Over the texts before it, as when cairo drew it first.
        batch.draw(cr);
        draw_figure(cr, entry.figure);
        break;
    }
  }
  return !reader.damaged() && std::ferror(spool_) == 0;
}

}  // namespace meta2pdf
