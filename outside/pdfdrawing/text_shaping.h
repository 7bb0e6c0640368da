// The glyphs of a text run as pango places them, shaped once per face,
// style, size and drawing matrix and kept for the document's life.
//
// A run is laid out by pango (itemising, font fallback, HarfBuzz) the
// first time it is seen, unless every character of it can be placed
// alone: a character of a script HarfBuzz shapes by default, mapped by the
// font's character map to a glyph that none of the font's default
// substitutions or positionings takes in or looks at, in a font without a
// kerning or AAT table. Such a run is put together from the glyph and
// advance pango gave each character alone; every other run is kept whole
// by its text. Both give the glyphs, positions and clusters pango's cairo
// renderer would hand to cairo_show_text_glyphs.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "outside/pdfdrawing/stream_env.h"

namespace meta2pdf {

// One font's share of a run: glyphs at their places in the run's space
// (points from the run's origin, Y down), the run's bytes they draw and
// the clusters tying them together.
struct ShapedSegment {
  cairo_scaled_font_t* font = nullptr;   // owned by the shaper's fonts
  std::vector<cairo_glyph_t> glyphs;
  std::string utf8;
  std::vector<cairo_text_cluster_t> clusters;
};

struct ShapedRun {
  std::vector<ShapedSegment> segments;
};

struct FontChoice {
  const Face* face;
  bool bold;
  bool italic;
  double size;                  // points
  cairo_matrix_t matrix;        // the run's drawing matrix, translation ignored
};

// The glyphs pango's cairo renderer hands to cairo for `line`, a line of
// a layout of `utf8`. False when it would draw more than glyphs (boxes for
// glyphs a face lacks, empty glyphs) or reorder them (right to left).
bool line_glyphs(PangoLayoutLine* line, const std::string& utf8, ShapedRun* run);

class TextShaper {
 public:
  TextShaper();
  ~TextShaper();
  TextShaper(const TextShaper&) = delete;
  TextShaper& operator=(const TextShaper&) = delete;

  // The glyphs of `utf8` in `font`, shaped for drawing on `cr`'s surface.
  // Null when pango must draw the run itself: a glyph it has none for (the
  // hex box), an empty glyph, or a right-to-left run.
  const ShapedRun* shape(cairo_t* cr, const FontChoice& font, const std::string& utf8);
  // The glyphs of `utf8` put together from its characters', each of which
  // stands alone (one glyph of the font's, as `shape` gives that character
  // alone): one segment with a glyph a character, its text and clusters
  // left empty, valid until the next call. Null when a character does not
  // stand alone.
  const ShapedRun* shape_alone(cairo_t* cr, const FontChoice& font, const std::string& utf8);

 private:
  struct Font;
  // The faces are the document's, fixed for its life.
  using Key = std::tuple<const Face*, bool, bool, double, double, double, double, double>;
  Font& font_of(cairo_t* cr, const FontChoice& font);
  // The shaper's own: pango's default map is its thread's, and a
  // document's calls may come from another thread than its first.
  PangoFontMap* font_map_;
  std::map<Key, std::unique_ptr<Font>> fonts_;
  // The font of the last run: a page's runs mostly share one.
  Key last_key_{};
  Font* last_ = nullptr;
};

}  // namespace meta2pdf
