/*
 * Measures a face by laying out text with pango at a fixed em and writes the results into a font
 * record. face_metrics drives it: it clears the record, copies the names, reads ascent and descent
 * from the loaded font, then takes widths through the helpers. A second-range face gets a table of
 * 256 widths by byte; other faces get ranges of codes, appended one after another. One pango
 * context and one description serve the whole call and are released after the last width.
 */
#include "outside/pdfdrawing/face_metrics.h"

#include <pango/pangocairo.h>

#include <cstring>
#include <string>

namespace meta2pdf {
namespace {

constexpr double kEm = 1000;

struct Measure {
  PangoContext* context;
  PangoFontDescription* description;
};

// Lays the text out in a new layout and cuts pango units down to whole em units: 569000 / 1024
// gives 555, not 556.
int width_of(const Measure& measure, const std::string& utf8) {
  PangoLayout* layout = pango_layout_new(measure.context);
  pango_layout_set_font_description(layout, measure.description);
  pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
  int width = 0;
  pango_layout_get_size(layout, &width, nullptr);
  g_object_unref(layout);
  return static_cast<int>(width / PANGO_SCALE);
}

// The character a single byte stands for: Latin-1 in the second range,
// ASCII and half-width katakana in Shift JIS otherwise.
std::string byte_character(const Face& face, unsigned code) {
  if (code < 0x20 || code == 0x7F) return "";
  std::string utf8;
  if (face.second_range) {
    if (code >= 0x80 && code < 0xA0) return "";
    const char latin1[2] = {static_cast<char>(code), 0};
    gsize written = 0;
    // A byte that cannot be converted gives null; the result then stays empty, and g_free accepts
    // the null. Code 0xE9 becomes the two bytes C3 A9.
    gchar* text = g_convert(latin1, 1, "UTF-8", "ISO-8859-1", nullptr, &written, nullptr);
    if (text != nullptr) utf8.assign(text, written);
    g_free(text);
    return utf8;
  }
  if (code >= 0x80 && (code < 0xA1 || code > 0xDF)) return "";
  sjis_to_utf8(std::string(1, static_cast<char>(code)), &utf8);
  return utf8;
}

// Appends one triple. range_values counts integers, not ranges, so three ranges make it 9; a
// triple that would not fit whole is dropped.
void add_range(formengine::Meta2PdfFont* font, int first, int last, int width) {
  if (font->range_values + 3 > static_cast<int>(formengine::kPdfRangeValues)) return;
  font->ranges[font->range_values++] = first;
  font->ranges[font->range_values++] = last;
  font->ranges[font->range_values++] = width;
}

}  // namespace

// The caller owns the result and frees it with pango_font_description_free.
PangoFontDescription* face_description(const Face& face, bool bold, bool italic, double size) {
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, face.pattern.c_str());
  pango_font_description_set_weight(description, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(description, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
  return description;
}

void face_metrics(const Face& face, int style, formengine::Meta2PdfFont* font) {
  // Zeroing must come first: the copies below write no terminator, add_range counts up from a
  // range_values of 0, and ascent and descent stay 0 when no font loads.
  std::memset(font, 0, sizeof *font);
  std::memcpy(font->name, face.name.data(), face.name.size());
  std::memcpy(font->alt_name, face.alt_name.data(), face.alt_name.size());
  font->font_type = face.second_range ? formengine::kPdfFontSingleByte
                    : face.vertical    ? formengine::kPdfFontVertical
                                       : formengine::kPdfFontRanges;
  font->flags = face.proportional ? 0 : formengine::kPdfFontFixed;
  PangoFontMap* map = pango_cairo_font_map_get_default();
  Measure measure{pango_font_map_create_context(map), face_description(face, style & 1, style & 2, kEm)};
  PangoFont* loaded = pango_font_map_load_font(map, measure.context, measure.description);
  if (loaded != nullptr) {
    PangoFontMetrics* metrics = pango_font_get_metrics(loaded, nullptr);
    font->ascent = pango_font_metrics_get_ascent(metrics) / PANGO_SCALE;
    // Pango gives the descent as a positive distance, the record holds it negative: 122880 pango
    // units become -120.
    font->descent = -pango_font_metrics_get_descent(metrics) / PANGO_SCALE;
    pango_font_metrics_unref(metrics);
    g_object_unref(loaded);
  }
  if (face.second_range) {
    for (unsigned code = 0; code < 256; ++code) {
      const std::string character = byte_character(face, code);
      font->widths[code] = character.empty() ? 0 : width_of(measure, character);
    }
    font->default_width = font->widths[static_cast<unsigned char>('A')];
  } else {
    // One range per printable ASCII code in a proportional face, one for
    // them all in a fixed face; half-width katakana; the double-byte codes.
    if (face.proportional) {
      for (int code = 0x20; code <= 0x7E; ++code)
        add_range(font, code, code, width_of(measure, byte_character(face, static_cast<unsigned>(code))));
    } else {
      add_range(font, 0x20, 0x7E, width_of(measure, "A"));
    }
    add_range(font, 0xA1, 0xDF, width_of(measure, "\xEF\xBD\xB1"));   // ｱ
    font->default_width = width_of(measure, "\xE6\xBC\xA2");         // 漢
    add_range(font, 0x8140, 0xFCFC, font->default_width);
  }
  pango_font_description_free(measure.description);
  g_object_unref(measure.context);
}

}  // namespace meta2pdf
