// Text in the selected font: its extent and drawing it at a point.
#include "platform/gdi/device_context.h"
#include "platform/gdi/font_lock.h"

#include <cairo.h>

#include <cmath>

#include "platform/gdi/display_list.h"
#include "platform/gdi/font_selection.h"
#include "platform/gdi/turned_text.h"
#include "platform/gdi/unicode_text.h"

namespace platform::gdi {

void apply_font(cairo_t* cr, const Font::Description& f, int32_t device_height) {
  // A vertical-writing face is drawn from its family's font.
  cairo_select_font_face(cr, f.face.c_str() + (vertical_face(f) ? 1 : 0),
                         f.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         f.weight >= 600 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  int32_t h = device_height == 0 ? 16 : std::abs(device_height);
  cairo_set_font_size(cr, h);
  if (device_height > 0) {
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    if (fe.ascent + fe.descent > 0) cairo_set_font_size(cr, h * h / (fe.ascent + fe.descent));
  }
  cairo_font_options_t* opts = cairo_font_options_create();
  cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, opts);
  cairo_font_options_destroy(opts);
}

Extent DeviceContext::text_extent(std::string_view text) {
  // Measuring only: no drawing context (and no hand-over of a text writer).
  cairo_t* cr = scaled_cairo(false);
  apply_font(cr, font_->description, mapping_.height_to_device(font_->description.height));
  const std::string s = drawable_utf8(text);
  cairo_text_extents_t te;
  cairo_font_extents_t fe;
  cairo_text_extents(cr, s.c_str(), &te);
  cairo_font_extents(cr, &fe);
  end(cr);
  // Back to logical units.
  int32_t w = int32_t(std::lround(te.x_advance));
  int32_t h = int32_t(std::lround(fe.ascent + fe.descent));
  return {std::abs(mul_div(w, mapping_.window_extent().cx, mapping_.viewport_extent().cx)),
          std::abs(mul_div(h, mapping_.window_extent().cy, mapping_.viewport_extent().cy))};
}

bool DeviceContext::text_out(Point p, std::string_view text) {
  FontUse use;
  if (display_list_) display_list_->text_out(p, text);
  Point d = mapping_.to_device(p);
  cairo_t* cr = begin();
  const Font::Description& f = font_->description;
  apply_font(cr, f, mapping_.height_to_device(f.height));
  const std::string s = drawable_utf8(text);
  cairo_font_extents_t fe;
  cairo_text_extents_t te;
  cairo_font_extents(cr, &fe);
  cairo_text_extents(cr, s.c_str(), &te);
  cairo_translate(cr, d.x, d.y);
  // Escapement is counter-clockwise on the page; y points down here.
  cairo_rotate(cr, -escapement_angle(f));  // any escapement, the smallest too
  if (background_opaque_) {
    set_color(cr, background_color_);
    cairo_rectangle(cr, 0, 0, te.x_advance, fe.ascent + fe.descent);
    cairo_fill(cr);
  }
  set_color(cr, text_color_);
  cairo_move_to(cr, 0, fe.ascent);
  cairo_show_text(cr, s.c_str());
  end(cr);
  return true;
}

}  // namespace platform::gdi
