#include "outside/pdfdrawing/text_shaping.h"

#include <hb-ot.h>

#include <array>
#include <cstdlib>
#include <optional>

#include "outside/pdfdrawing/face_metrics.h"

namespace meta2pdf {
namespace {

// Whole runs kept per font before the store starts afresh.
constexpr size_t kRunsKept = 4096;

// Scripts HarfBuzz shapes with its default shaper, whose characters a
// font without contextual tables maps one to one.
bool default_shaped(gunichar c) {
  switch (g_unichar_get_script(c)) {
    case G_UNICODE_SCRIPT_COMMON:
    case G_UNICODE_SCRIPT_LATIN:
    case G_UNICODE_SCRIPT_GREEK:
    case G_UNICODE_SCRIPT_CYRILLIC:
    case G_UNICODE_SCRIPT_HAN:
    case G_UNICODE_SCRIPT_HIRAGANA:
    case G_UNICODE_SCRIPT_KATAKANA:
      break;
    default:
      return false;
  }
  // Controls move to tab stops or end the line; marks and format
  // characters attach to their neighbours.
  switch (g_unichar_type(c)) {
    case G_UNICODE_CONTROL:
    case G_UNICODE_FORMAT:
    case G_UNICODE_UNASSIGNED:
    case G_UNICODE_PRIVATE_USE:
    case G_UNICODE_SURROGATE:
    case G_UNICODE_SPACING_MARK:
    case G_UNICODE_ENCLOSING_MARK:
    case G_UNICODE_NON_SPACING_MARK:
    case G_UNICODE_LINE_SEPARATOR:
    case G_UNICODE_PARAGRAPH_SEPARATOR:
      return false;
    default:
      return true;
  }
}

bool has_table(hb_face_t* face, hb_tag_t tag) {
  hb_blob_t* blob = hb_face_reference_table(face, tag);
  const bool present = hb_blob_get_length(blob) > 0;
  hb_blob_destroy(blob);
  return present;
}

// The glyphs that what the font's tables do by default to a horizontal
// run may join, substitute or move, or take into account doing it; null
// when tables outside OpenType's substitution and positioning shape the
// font (kerning and AAT tables), so that no glyph may be placed alone.
hb_set_t* contextual_glyphs(PangoFont* font) {
  if (font == nullptr) return nullptr;
  hb_font_t* hb = pango_font_get_hb_font(font);
  if (hb == nullptr) return nullptr;
  hb_face_t* face = hb_font_get_face(hb);
  for (const char* tag : {"kern", "kerx", "morx", "mort", "trak"})
    if (has_table(face, hb_tag_from_string(tag, 4))) return nullptr;
  // The features HarfBuzz turns on for a left-to-right horizontal run.
  static const hb_tag_t features[] = {
      HB_TAG('a', 'b', 'v', 'm'), HB_TAG('b', 'l', 'w', 'm'), HB_TAG('c', 'c', 'm', 'p'), HB_TAG('l', 'o', 'c', 'l'),
      HB_TAG('m', 'a', 'r', 'k'), HB_TAG('m', 'k', 'm', 'k'), HB_TAG('r', 'l', 'i', 'g'), HB_TAG('c', 'a', 'l', 't'),
      HB_TAG('c', 'l', 'i', 'g'), HB_TAG('c', 'u', 'r', 's'), HB_TAG('d', 'i', 's', 't'), HB_TAG('k', 'e', 'r', 'n'),
      HB_TAG('l', 'i', 'g', 'a'), HB_TAG('r', 'c', 'l', 't'), HB_TAG('r', 'v', 'r', 'n'), HB_TAG('l', 't', 'r', 'a'),
      HB_TAG('l', 't', 'r', 'm'), HB_TAG('f', 'r', 'a', 'c'), HB_TAG('n', 'u', 'm', 'r'), HB_TAG('d', 'n', 'o', 'm'),
      HB_TAG_NONE};
  hb_set_t* glyphs = hb_set_create();
  for (hb_tag_t table : {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS}) {
    hb_set_t* lookups = hb_set_create();
    hb_ot_layout_collect_lookups(face, table, nullptr, nullptr, features, lookups);
    for (hb_codepoint_t lookup = HB_SET_VALUE_INVALID; hb_set_next(lookups, &lookup);)
      hb_ot_layout_lookup_collect_glyphs(face, table, lookup, glyphs, glyphs, glyphs, nullptr);
    hb_set_destroy(lookups);
  }
  return glyphs;
}

}  // namespace

bool line_glyphs(PangoLayoutLine* line, const std::string& utf8, ShapedRun* run) {
  run->segments.clear();
  if (line == nullptr) return true;
  int run_x = 0;
  for (GSList* link = line->runs; link != nullptr; link = link->next) {
    auto* item = static_cast<PangoGlyphItem*>(link->data);
    if (item->item->analysis.level % 2 != 0 || item->item->analysis.font == nullptr) return false;
    ShapedSegment segment;
    segment.font = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(item->item->analysis.font));
    segment.utf8.assign(utf8, static_cast<size_t>(item->item->offset), static_cast<size_t>(item->item->length));
    // The renderer's arithmetic: the run's start, then each glyph's place
    // in the run.
    const double base_x = static_cast<double>(run_x) / PANGO_SCALE;
    int x = 0;
    for (int i = 0; i < item->glyphs->num_glyphs; ++i) {
      const PangoGlyphInfo& info = item->glyphs->glyphs[i];
      if (info.glyph == PANGO_GLYPH_EMPTY || (info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0) return false;
      const double y = info.geometry.y_offset == 0 ? 0 : static_cast<double>(info.geometry.y_offset) / PANGO_SCALE;
      segment.glyphs.push_back({info.glyph, base_x + static_cast<double>(x + info.geometry.x_offset) / PANGO_SCALE, y});
      x += info.geometry.width;
    }
    PangoGlyphItemIter iter;
    for (gboolean more = pango_glyph_item_iter_init_start(&iter, item, utf8.c_str()); more;
         more = pango_glyph_item_iter_next_cluster(&iter))
      segment.clusters.push_back({iter.end_index - iter.start_index, std::abs(iter.end_glyph - iter.start_glyph)});
    run_x += x;
    run->segments.push_back(std::move(segment));
  }
  return true;
}

struct TextShaper::Font {
  // What pango made of one character alone, or that it cannot stand alone.
  struct CharacterGlyph {
    PangoGlyph glyph = 0;
    int width = 0;       // pango units
    bool alone = false;
  };

  PangoContext* context = nullptr;
  PangoFontDescription* description = nullptr;
  PangoLayout* layout = nullptr;
  PangoFont* primary = nullptr;
  cairo_scaled_font_t* primary_scaled = nullptr;
  hb_set_t* contextual = nullptr;   // null: no character is placed alone
  // Characters looked up: those of the Basic Multilingual Plane in pages
  // of 256 made when first needed, the others in a map.
  using CharacterPage = std::array<std::optional<CharacterGlyph>, 256>;
  std::array<std::unique_ptr<CharacterPage>, 256> plane;
  std::unordered_map<gunichar, CharacterGlyph> characters;
  std::unordered_map<std::string, std::unique_ptr<ShapedRun>> runs;   // null: pango draws the run
  std::vector<PangoFont*> held;    // the fonts whose scaled fonts segments name
  ShapedRun composed;              // the last run put together from characters

  ~Font() {
    hb_set_destroy(contextual);
    for (PangoFont* font : held) g_object_unref(font);
    if (primary != nullptr) g_object_unref(primary);
    if (layout != nullptr) g_object_unref(layout);
    if (description != nullptr) pango_font_description_free(description);
    if (context != nullptr) g_object_unref(context);
  }

  cairo_scaled_font_t* scaled(PangoFont* font) {
    bool known = false;
    for (PangoFont* kept : held) known = known || kept == font;
    if (!known) held.push_back(PANGO_FONT(g_object_ref(font)));
    return pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
  }

  // The glyphs of the first line of `utf8` as the layout places them;
  // false when pango must draw them itself.
  bool lay_out(const std::string& utf8, ShapedRun* run) {
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    if (!line_glyphs(line, utf8, run)) return false;
    // The scaled fonts the segments name live as long as their fonts.
    for (GSList* link = line == nullptr ? nullptr : line->runs; link != nullptr; link = link->next)
      scaled(static_cast<PangoGlyphItem*>(link->data)->item->analysis.font);
    return true;
  }

  const CharacterGlyph& character(gunichar c) {
    if (c < 0x10000) {
      std::unique_ptr<CharacterPage>& page = plane[c >> 8];
      if (page == nullptr) page = std::make_unique<CharacterPage>();
      std::optional<CharacterGlyph>& entry = (*page)[c & 0xFF];
      if (!entry) entry = look_up(c);
      return *entry;
    }
    auto found = characters.find(c);
    if (found != characters.end()) return found->second;
    return characters.emplace(c, look_up(c)).first->second;
  }

  // What pango makes of `c` alone.
  CharacterGlyph look_up(gunichar c) {
    CharacterGlyph glyph;
    if (default_shaped(c)) {
      char utf8[8];
      const int length = g_unichar_to_utf8(c, utf8);
      pango_layout_set_text(layout, utf8, length);
      PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
      if (line != nullptr && line->runs != nullptr && line->runs->next == nullptr) {
        auto* item = static_cast<PangoGlyphItem*>(line->runs->data);
        const PangoGlyphInfo& info = item->glyphs->glyphs[0];
        // The glyph the character maps to, which no table of the font
        // touches.
        hb_codepoint_t nominal = 0;
        glyph.alone = item->glyphs->num_glyphs == 1 && item->item->analysis.font == primary &&
                      hb_font_get_nominal_glyph(pango_font_get_hb_font(primary), c, &nominal) &&
                      nominal == info.glyph && !hb_set_has(contextual, info.glyph) &&
                      item->item->analysis.level % 2 == 0 && info.glyph != PANGO_GLYPH_EMPTY &&
                      (info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) == 0 && info.geometry.x_offset == 0 &&
                      info.geometry.y_offset == 0;
        glyph.glyph = info.glyph;
        glyph.width = info.geometry.width;
      }
    }
    return glyph;
  }

  // The run put together from its characters' glyphs; false when one of
  // them cannot stand alone. `glyphs_only`: the segment's text and
  // clusters are left empty.
  bool compose(const std::string& utf8, ShapedRun* run, bool glyphs_only = false) {
    // Pango lays out no run of an empty text.
    run->segments.resize(utf8.empty() ? 0 : 1);
    if (utf8.empty()) return true;
    ShapedSegment& segment = run->segments[0];
    segment.font = primary_scaled;
    if (glyphs_only) segment.utf8.clear();
    else segment.utf8 = utf8;
    segment.glyphs.clear();
    segment.clusters.clear();
    int x = 0;
    const char* end = utf8.data() + utf8.size();
    for (const char* at = utf8.data(); at < end;) {
      const char* next = g_utf8_next_char(at);
      const CharacterGlyph& glyph = character(g_utf8_get_char(at));
      if (!glyph.alone) return false;
      segment.glyphs.push_back({glyph.glyph, static_cast<double>(x) / PANGO_SCALE, 0});
      if (!glyphs_only) segment.clusters.push_back({static_cast<int>(next - at), 1});
      x += glyph.width;
      at = next;
    }
    return true;
  }
};

TextShaper::TextShaper() : font_map_(pango_cairo_font_map_new()) {}

TextShaper::~TextShaper() {
  fonts_.clear();
  g_object_unref(font_map_);
}

TextShaper::Font& TextShaper::font_of(cairo_t* cr, const FontChoice& choice) {
  const cairo_matrix_t& m = choice.matrix;
  Key key{choice.face, choice.bold, choice.italic, choice.size, m.xx, m.yx, m.xy, m.yy};
  if (last_ != nullptr && key == last_key_) return *last_;
  last_key_ = key;
  auto found = fonts_.find(key);
  if (found != fonts_.end()) return *(last_ = found->second.get());
  auto font = std::make_unique<Font>();
  // The surface's font options, and the run's matrix without its place:
  // what a layout made on `cr` for the run would see.
  font->context = pango_font_map_create_context(font_map_);
  pango_cairo_update_context(cr, font->context);
  PangoMatrix matrix = PANGO_MATRIX_INIT;
  matrix.xx = m.xx;
  matrix.yx = m.yx;
  matrix.xy = m.xy;
  matrix.yy = m.yy;
  pango_context_set_matrix(font->context, &matrix);
  font->description = face_description(*choice.face, choice.bold, choice.italic, choice.size);
  font->layout = pango_layout_new(font->context);
  pango_layout_set_font_description(font->layout, font->description);
  font->primary = pango_context_load_font(font->context, font->description);
  font->contextual = contextual_glyphs(font->primary);
  if (font->primary != nullptr) font->primary_scaled = font->scaled(font->primary);
  return *(last_ = fonts_.emplace(key, std::move(font)).first->second.get());
}

const ShapedRun* TextShaper::shape(cairo_t* cr, const FontChoice& choice, const std::string& utf8) {
  Font& font = font_of(cr, choice);
  if (font.contextual != nullptr && font.compose(utf8, &font.composed)) return &font.composed;
  auto found = font.runs.find(utf8);
  if (found != font.runs.end()) return found->second.get();
  if (font.runs.size() >= kRunsKept) font.runs.clear();
  auto run = std::make_unique<ShapedRun>();
  if (!font.lay_out(utf8, run.get())) run.reset();
  return font.runs.emplace(utf8, std::move(run)).first->second.get();
}

const ShapedRun* TextShaper::shape_alone(cairo_t* cr, const FontChoice& choice, const std::string& utf8) {
  Font& font = font_of(cr, choice);
  if (font.contextual == nullptr || !font.compose(utf8, &font.composed, true)) return nullptr;
  return &font.composed;
}

}  // namespace meta2pdf
