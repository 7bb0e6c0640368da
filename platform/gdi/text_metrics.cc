/*
 * Measures the font selected in a device context without drawing on that device. Each public call
 * builds a SelectedFont, which sets the font up on a one-pixel scratch surface, then reads extents
 * from cairo and, for what cairo does not tell, from the FreeType face behind it. Results are
 * rounded to whole pixels only when they are stored.
 */
#include "platform/gdi/text_metrics.h"
#include "platform/gdi/font_lock.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <vector>

#include "platform/gdi/font_selection.h"

namespace platform::gdi {
namespace {

// A scratch cairo context with the device context's font selected at its
// device size; the font is the same as drawing on the device would use.
class SelectedFont {
 public:
  // The height goes through the context's mapping first, so everything measured later is already
  // in device pixels.
  explicit SelectedFont(const DeviceContext& dc)
      : use_(), surface_(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1)), cr_(cairo_create(surface_)) {
    const Font::Description& f = dc.font()->description;
    apply_font(cr_, f, dc.mapping().height_to_device(f.height));
  }
  ~SelectedFont() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  SelectedFont(const SelectedFont&) = delete;
  SelectedFont& operator=(const SelectedFont&) = delete;

  bool ok() const { return cairo_status(cr_) == CAIRO_STATUS_SUCCESS; }
  cairo_t* cr() const { return cr_; }
  cairo_scaled_font_t* scaled() const { return cairo_get_scaled_font(cr_); }
  bool is_freetype() const { return cairo_scaled_font_get_type(scaled()) == CAIRO_FONT_TYPE_FT; }
  double size() const {
    cairo_matrix_t m;
    cairo_get_font_matrix(cr_, &m);
    return m.yy;
  }

 private:
  // Members are built in the order declared here and let go in reverse, after the destructor's
  // body has destroyed the context and surface.
  FontUse use_;   // first made, last let go
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

int32_t round_width(double width) { return static_cast<int32_t>(std::lround(width)); }

// xAvgCharWidth at the font's size, or 0 when the font has no OS/2 table.
double os2_average_width(const SelectedFont& font) {
  if (!font.is_freetype()) return 0;
  FT_Face face = cairo_ft_scaled_font_lock_face(font.scaled());
  if (face == nullptr) return 0;
  double width = 0;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // FreeType marks an absent table with version 0xFFFF; a zero or negative average also leaves the
  // result at 0, which sends the caller to its fallback.
  if (os2 != nullptr && os2->version != 0xFFFF && os2->xAvgCharWidth > 0 && face->units_per_EM > 0) {
    // Font units scaled to pixels: an average of 500 in an em of 1000 units at size 40 gives 20.
    width = os2->xAvgCharWidth * font.size() / face->units_per_EM;
  }
  cairo_ft_scaled_font_unlock_face(font.scaled());
  return width;
}

}  // namespace

bool text_metrics(const DeviceContext& dc, TextMetrics& out) {
  SelectedFont font(dc);
  if (!font.ok()) return false;
  cairo_font_extents_t fe;
  cairo_font_extents(font.cr(), &fe);
  out.ascent = round_width(fe.ascent);
  out.descent = round_width(fe.descent);
  // Rounded from the unrounded sum, so it can differ by one from the two rounded parts: 10.4 and
  // 3.4 give 10 and 3, but a height of 14.
  out.height = round_width(fe.ascent + fe.descent);
  out.max_char_width = round_width(fe.max_x_advance);
  double average = os2_average_width(font);
  if (average <= 0) {
    cairo_text_extents_t te;
    cairo_text_extents(font.cr(), "x", &te);
    average = te.x_advance;
  }
  out.average_char_width = round_width(average);
  return true;
}

bool char_widths(const DeviceContext& dc, uint32_t first, uint32_t count, int32_t* widths) {
  // Testing first before the subtraction keeps it from wrapping; 0xFFF0 with a count of 16 just
  // fits.
  if (first > 0xFFFF || count > 0x10000 - first) return false;
  SelectedFont font(dc);
  if (!font.ok() || !font.is_freetype()) return false;
  // Glyph indexes first, with the face locked; then the advances through
  // cairo, which caches them.
  std::vector<unsigned long> glyphs(count);
  FT_Face face = cairo_ft_scaled_font_lock_face(font.scaled());
  if (face == nullptr) return false;
  // FreeType answers 0 for a character the font lacks, and glyph 0 is the missing-glyph symbol, so
  // its width is what gets measured.
  for (uint32_t i = 0; i < count; ++i) glyphs[i] = FT_Get_Char_Index(face, first + i);
  cairo_ft_scaled_font_unlock_face(font.scaled());
  for (uint32_t i = 0; i < count; ++i) {
    cairo_glyph_t glyph{glyphs[i], 0, 0};
    cairo_text_extents_t te;
    cairo_scaled_font_glyph_extents(font.scaled(), &glyph, 1, &te);
    widths[i] = round_width(te.x_advance);
  }
  return true;
}

}  // namespace platform::gdi
