// Text drawn at the caller's advances: each character's glyphs are placed
// where the advance array puts the character, whatever the font's own
// widths, so fixed-pitch print lines keep their columns in any face.

#include <cairo.h>

#include <cmath>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/font_lock.h"
#include "platform/gdi/display_list.h"
#include "platform/gdi/font_selection.h"
#include "platform/gdi/pdf_text_writer.h"
#include "platform/gdi/turned_text.h"
#include "platform/gdi/unicode_text.h"

namespace platform::gdi {
namespace {

// UTF-8 of UTF-16 units, with the UTF-16 index of the unit each byte of the
// UTF-8 text came from. An unpaired surrogate becomes U+FFFD.
void to_utf8(std::u16string_view text, std::string& out, std::vector<size_t>& unit_of_byte) {
  out.reserve(text.size() * 3);
  unit_of_byte.reserve(text.size() * 3);
  for (size_t i = 0; i < text.size();) {
    size_t first = i;
    int n = append_utf8(out, next_character(text, i));
    for (int k = 0; k < n; ++k) unit_of_byte.push_back(first);
  }
}

}  // namespace

cairo_t* DeviceContext::begin_text_run(Point start, int32_t end_x, double& baseline) {
  cairo_t* cr = begin();
  const Font::Description& f = font_->description;
  // A font's escapement turns the run about its start: the glyphs and the
  // advances between them lie along the turned baseline.
  if (f.escapement != 0) {
    cairo_translate(cr, start.x, start.y);
    cairo_rotate(cr, -escapement_angle(f));
    cairo_translate(cr, -start.x, -start.y);
  }
  apply_font(cr, f, mapping_.height_to_device(f.height));
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  baseline = (text_align_ & kTextAlignBottom) ? start.y - fe.descent : start.y + fe.ascent;
  if (background_opaque_) {
    double top = (text_align_ & kTextAlignBottom) ? start.y - fe.ascent - fe.descent : start.y;
    set_color(cr, background_color_);
    cairo_rectangle(cr, start.x, top, end_x - start.x, fe.ascent + fe.descent);
    cairo_fill(cr);
  }
  return cr;
}

bool DeviceContext::text_out_spaced(Point p, std::u16string_view text, const int32_t* advances) {
  FontUse use;
  if (text.empty()) return true;
  if (advances == nullptr) return false;
  if (display_list_) display_list_->text_out_spaced(p, text, advances);
  // The logical start of every unit (down the line in a vertical-writing
  // face), then in device pixels.
  const bool vertical = vertical_face(font_->description);
  std::vector<Point>& starts = scratch_starts_;
  starts.resize(text.size() + 1);
  starts[0] = p;
  for (size_t i = 0; i < text.size(); ++i)
    starts[i + 1] = vertical ? Point{p.x, starts[i].y + advances[i]} : Point{starts[i].x + advances[i], p.y};
  to_device(starts.data(), static_cast<int>(starts.size()));
  // The text writer sets lines across the page only: vertical text is
  // cairo's drawing.
  if (vertical) return vertical_text_out(starts.data(), text);
  if (text_writer_) {
    // A font whose file cannot be embedded is left to cairo while the
    // document can still go there.
    const WriterFont* font = selected_writer_font();
    if (font == nullptr) return false;
    if (font->embedded || text_writer_->pages() > 0) return text_out_to_writer(starts.data(), text, font);
    leave_text_writer();
  }
  std::string utf8;
  std::vector<size_t> unit_of_byte;
  to_utf8(text, utf8, unit_of_byte);

  double baseline = 0;
  cairo_t* cr = begin_text_run(starts[0], starts[text.size()].x, baseline);
  cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
  cairo_glyph_t* glyphs = nullptr;
  int glyph_count = 0;
  cairo_text_cluster_t* clusters = nullptr;
  int cluster_count = 0;
  cairo_text_cluster_flags_t flags{};
  cairo_status_t status = cairo_scaled_font_text_to_glyphs(font, 0, 0, utf8.data(), static_cast<int>(utf8.size()),
                                                           &glyphs, &glyph_count, &clusters, &cluster_count, &flags);
  bool ok = status == CAIRO_STATUS_SUCCESS;
  if (ok) {
    // Each cluster's glyphs move together to the start of its first unit.
    size_t byte = 0;
    int glyph = 0;
    for (int c = 0; c < cluster_count; ++c) {
      const Point& at = starts[unit_of_byte[byte]];
      double shift = glyph < glyph_count ? at.x - glyphs[glyph].x : 0;
      for (int g = 0; g < clusters[c].num_glyphs && glyph < glyph_count; ++g, ++glyph) {
        glyphs[glyph].x += shift;
        glyphs[glyph].y = baseline;
      }
      byte += static_cast<size_t>(clusters[c].num_bytes);
    }
    set_color(cr, text_color_);
    cairo_show_glyphs(cr, glyphs, glyph_count);
    ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  }
  cairo_glyph_free(glyphs);
  cairo_text_cluster_free(clusters);
  end(cr);
  return ok;
}

}  // namespace platform::gdi
