// Text in a vertical-writing face (a face named "@" and its family): the
// characters stand one below the other down the line, as a vertical font
// sets them. Full-width characters stay upright in their vertical forms
// (the font's 'vert' and 'vrt2' glyphs: turned brackets, long vowel marks,
// small kana moved to the corner); the characters of the single-byte set
// (ASCII, Latin letters, half-width kana) are turned a quarter clockwise.
#include <cairo-ft.h>
#include <cairo.h>
#include <hb-ft.h>
#include <hb.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/font_lock.h"
#include "platform/gdi/font_selection.h"
#include "platform/gdi/unicode_text.h"

namespace platform::gdi {
namespace {

// One character of the line: the UTF-16 unit it starts at, its glyphs.
struct VerticalCell {
  size_t unit;
  uint32_t character;
  std::vector<uint32_t> glyphs;
};

// The character's own glyphs as cairo maps it (a font the shaper cannot
// read keeps its horizontal forms).
void plain_glyphs(cairo_scaled_font_t* scaled, VerticalCell& cell) {
  std::string utf8;
  append_utf8(utf8, cell.character);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  if (cairo_scaled_font_text_to_glyphs(scaled, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs, &count,
                                       nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS) {
    for (int g = 0; g < count; ++g) cell.glyphs.push_back(static_cast<uint32_t>(glyphs[g].index));
  }
  cairo_glyph_free(glyphs);
}

// The glyphs of each character shaped top to bottom in the font of `cr`;
// a character the shaper joined to the one before it joins its cell.
std::vector<VerticalCell> shape_down(cairo_t* cr, std::u16string_view text) {
  std::vector<VerticalCell> cells;
  for (size_t i = 0; i < text.size();) {
    const size_t first = i;
    const uint32_t c = next_character(text, i);
    cells.push_back({first, c, {}});
  }
  cairo_scaled_font_t* scaled = cairo_get_scaled_font(cr);
  FT_Face face = cairo_scaled_font_get_type(scaled) == CAIRO_FONT_TYPE_FT ? cairo_ft_scaled_font_lock_face(scaled)
                                                                          : nullptr;
  if (face == nullptr) {
    for (VerticalCell& cell : cells) plain_glyphs(scaled, cell);
    return cells;
  }
  hb_font_t* font = hb_ft_font_create_referenced(face);
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()), 0,
                      static_cast<int>(text.size()));
  hb_buffer_guess_segment_properties(buffer);
  hb_buffer_set_direction(buffer, HB_DIRECTION_TTB);
  hb_feature_t features[2];
  hb_feature_from_string("vert", -1, &features[0]);
  hb_feature_from_string("vrt2", -1, &features[1]);
  hb_shape(font, buffer, features, 2);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  size_t cell = 0;
  for (unsigned g = 0; g < count; ++g) {
    while (cell + 1 < cells.size() && cells[cell + 1].unit <= info[g].cluster) ++cell;
    cells[cell].glyphs.push_back(info[g].codepoint);
  }
  hb_buffer_destroy(buffer);
  hb_font_destroy(font);
  cairo_ft_scaled_font_unlock_face(scaled);
  return cells;
}

}  // namespace

bool turned_in_vertical_writing(uint32_t c) {
  if (c >= 0xFF61 && c <= 0xFF9F) return true;  // half-width katakana
  if (c >= 0xFFE8 && c <= 0xFFEE) return true;  // half-width symbols
  if (c == 0x203E) return true;                 // the overline of the single-byte set
  if (c >= 0x0250) return false;
  // The Latin-1 symbols the double-byte set holds stand upright.
  switch (c) {
    case 0xA7: case 0xA8: case 0xB0: case 0xB1: case 0xB4: case 0xB6: case 0xD7: case 0xF7:
      return false;
    default:
      return true;
  }
}

bool DeviceContext::vertical_text_out(const Point* starts, std::u16string_view text) {
  FontUse use;
  cairo_t* cr = begin();
  apply_font(cr, font_->description, mapping_.height_to_device(font_->description.height));
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  const double cell = fe.ascent + fe.descent;
  // The reference point is the top or the bottom of the first character's
  // cell; the column is a cell wide.
  const double lift = (text_align_ & kTextAlignBottom) ? cell : 0;
  const double left = starts[0].x;
  if (background_opaque_) {
    set_color(cr, background_color_);
    cairo_rectangle(cr, left, starts[0].y - lift, cell, starts[text.size()].y - starts[0].y);
    cairo_fill(cr);
  }
  set_color(cr, text_color_);
  const std::vector<VerticalCell> cells = shape_down(cr, text);
  std::vector<cairo_glyph_t> glyphs;
  std::string utf8;
  bool ok = true;
  for (const VerticalCell& c : cells) {
    if (c.glyphs.empty()) continue;
    const double top = starts[c.unit].y - lift;
    cairo_save(cr);
    glyphs.clear();
    if (turned_in_vertical_writing(c.character)) {
      // The glyph's baseline runs down the column, its top to the right.
      cairo_translate(cr, left + fe.descent, top);
      cairo_rotate(cr, M_PI / 2);
      double x = 0;
      for (uint32_t g : c.glyphs) {
        glyphs.push_back({g, x, 0});
        cairo_glyph_t one{g, 0, 0};
        cairo_text_extents_t te;
        cairo_glyph_extents(cr, &one, 1, &te);
        x += te.x_advance;
      }
    } else {
      for (uint32_t g : c.glyphs) glyphs.push_back({g, left, top + fe.ascent});
    }
    utf8.clear();
    append_utf8(utf8, c.character);
    const cairo_text_cluster_t cluster{static_cast<int>(utf8.size()), static_cast<int>(glyphs.size())};
    cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs.data(),
                           static_cast<int>(glyphs.size()), &cluster, 1, cairo_text_cluster_flags_t{});
    ok = ok && cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_restore(cr);
  }
  end(cr);
  return ok;
}

}  // namespace platform::gdi
