// Spaced text of a printer context that uses the text PDF writer: the same
// font, glyphs, positions and background as the cairo drawing of
// spaced_text.cc, handed to the writer.

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/font_lock.h"
#include "platform/gdi/font_selection.h"
#include "platform/gdi/pdf_text_writer.h"
#include "platform/gdi/turned_text.h"
#include "platform/gdi/unicode_text.h"

namespace platform::gdi {
namespace {

// Whether fontconfig answers the face cairo asks for with a bold it makes
// itself (emboldened outlines) for a face without one. (Its slant for a
// face without italics is not drawn by cairo's PDF output either.)
PdfTextFonts::Synthesis synthesis_of(const std::string& face, bool italic, bool bold) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_MEDIUM);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  PdfTextFonts::Synthesis made;
  if (match != nullptr) {
    FcBool embolden = FcFalse;
    made.bold = FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden) == FcResultMatch && embolden;
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return made;
}

}  // namespace

const DeviceContext::WriterFont* DeviceContext::writer_font(const Font::Description& f, int32_t device_height) {
  FontUse use;
  bool bold = f.weight >= 600;
  for (const WriterFont& w : writer_fonts_) {
    if (w.device_height == device_height && w.italic == f.italic && w.bold == bold && w.face == f.face) return &w;
  }
  cairo_t* cr = scaled_cairo(false);
  apply_font(cr, f, device_height);
  WriterFont w;
  w.face = f.face;
  w.italic = f.italic;
  w.bold = bold;
  w.device_height = device_height;
  cairo_font_extents_t extents;
  cairo_font_extents(cr, &extents);
  w.ascent = extents.ascent;
  w.descent = extents.descent;
  w.font = cairo_get_scaled_font(cr);
  bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS && cairo_scaled_font_status(w.font) == CAIRO_STATUS_SUCCESS;
  if (ok) w.embedded = text_writer_->fonts().add_font(w.font, synthesis_of(f.face, f.italic, bold));
  cairo_destroy(cr);
  if (!ok) return nullptr;
  writer_fonts_.push_back(std::move(w));
  return &writer_fonts_.back();
}

namespace {
Font::Description upright(const Font::Description& d) {
  Font::Description f = d;
  if (!f.face.empty() && f.face[0] == '@') f.face.erase(0, 1);
  return f;
}
}  // namespace

const DeviceContext::WriterFont* DeviceContext::selected_writer_font() {
  Font::Description f = upright(font_->description);
  return writer_font(f, mapping_.height_to_device(f.height));
}

bool DeviceContext::text_out_to_writer(const Point* starts, std::u16string_view text, const WriterFont* w) {
  FontUse use;
  drawn_ = true;
  double baseline = (text_align_ & kTextAlignBottom) ? starts[0].y - w->descent : starts[0].y + w->ascent;
  std::vector<Rect> clip = clip_ ? clip_->rectangles() : std::vector<Rect>();
  if (background_opaque_ && font_->description.escapement == 0) {
    double top = (text_align_ & kTextAlignBottom) ? starts[0].y - w->ascent - w->descent : starts[0].y;
    text_writer_->fill_rect(starts[0].x, top, starts[text.size()].x - starts[0].x, w->ascent + w->descent,
                            background_color_, clip);
  }
  // One glyph a character, at the start of its first UTF-16 unit (the
  // scratch arrays hold at least as many as the text has units).
  std::vector<cairo_glyph_t>& glyphs = text_writer_->scratch_glyphs;
  std::vector<uint32_t>& characters = text_writer_->scratch_characters;
  if (glyphs.size() < text.size()) glyphs.resize(text.size());
  if (characters.size() < text.size()) characters.resize(text.size());
  cairo_glyph_t* glyph = glyphs.data();
  uint32_t* character = characters.data();
  // A turned text: each place turned about the start, onto the turned
  // baseline (escapement counter-clockwise on the page, y down here).
  const double angle = escapement_angle(font_->description);
  const double cosine = std::cos(angle), sine = std::sin(angle);
  for (size_t i = 0; i < text.size();) {
    size_t first = i;
    *character++ = next_character(text, i);
    const double dx = starts[first].x - starts[0].x, dy = baseline - starts[0].y;
    *glyph++ = {0, angle == 0 ? static_cast<double>(starts[first].x) : starts[0].x + dx * cosine + dy * sine,
                angle == 0 ? baseline : starts[0].y - dx * sine + dy * cosine};
  }
  text_writer_->show_text(w->font, text_color_, glyphs.data(), characters.data(),
                          static_cast<int>(character - characters.data()), clip, angle);
  return true;
}

}  // namespace platform::gdi
