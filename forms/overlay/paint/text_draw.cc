// Plain overlay text: the run measured for centring, distributing and
// fitting, drawn whole or character by character (the font switched
// between single-byte and double-byte characters), then its text line.
// Characters are read only within the element's byte length.
#include "forms/overlay/paint/text_draw.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "forms/overlay/paint/lookups.h"
#include "forms/overlay/paint/text_runs.h"
#include "forms/overlay/paint/uniscribe.h"
#include "platform/os/codepages/code_page.h"

namespace backdrop::paint {
namespace {

// Lays out one text element and draws it character by character. DrawTextElement sets up a Layout,
// align measures the run where the mode needs it, settles start, spacing and step direction and
// makes the fonts, and the drawing loop then moves the pen through the same Layout. Fonts must
// exist before measuring or drawing, and are released only after the text line is drawn. The
// exported measuring functions share measure_run with the alignment code.
constexpr int kDistribute = 3, kCentre = 2, kFit = 4, kEndAligned = 5;

// The state align and the drawing loop share. One of step_x and step_y is 0 and the other 1 or -1;
// start stays where the text began while pen advances, since the text line needs both.
struct Layout {
  int32_t step_x, step_y;
  double spacing;
  double pen_x, pen_y;
  int32_t start_x, start_y;
  bool backward;
};

// Leaves `extent` untouched when it returns early. The font selected on entry is put back, so
// measuring does not disturb the caller's selection.
void measure_run(gdi::DeviceContext* dc, int32_t* extent, const TextSource& text, uint8_t direction, double spacing,
                 int32_t step_x, int32_t step_y, const Fonts& fonts) {
  if (dc == nullptr || extent == nullptr || text.start == nullptr) return;
  if (text.code_kind == 2 && fonts.single_font == nullptr) return;
  gdi::Object* before = dc->font();
  double x = 0, y = 0;
  std::vector<Character> list = text.characters();
  if (text.code_kind == 2) {
    dc->select(fonts.single_font);
    // Code kind 2 is measured as one string in the single font, not as a sum of character
    // advances.
    std::u16string whole;
    for (const Character& c : list) whole += c.units;
    auto utf8 = platform::os::utf16_to_utf8(whole);
    gdi::Extent measured = dc->text_extent(utf8 ? *utf8 : "");
    double count = double(text.count);
    double along = measured.cx + (count - 1) * spacing;
    double across = measured.cy + (count - 1) * spacing;
    bool turned = direction == 2 || direction == 3;
    x = turned ? across : along;
    y = turned ? along : across;
  } else {
    for (const Character& c : list) {
      dc->select(fonts.for_class(c.wide));
      double a = advance_of(dc, c);
      x += step_x * (a + spacing);
      y += step_y * (a + spacing);
    }
    // The loop added spacing after the last character too, so one is taken off. Three characters
    // of 10 with spacing 2 give 36 - 2 = 34; a step of -1 gives -34, which the absolute value
    // below turns into 34.
    x -= spacing * step_x;
    y -= spacing * step_y;
  }
  if (before != nullptr) dc->select(before);
  extent[0] = std::abs(static_cast<int32_t>(x));
  extent[1] = std::abs(static_cast<int32_t>(y));
}

void measure(gdi::DeviceContext* dc, int32_t* extent, const OverlayTextElement* e, const TextSource& text,
             double spacing, const Layout& l, const Fonts& f) {
  measure_run(dc, extent, text, e->direction, spacing, l.step_x, l.step_y, f);
}

// The plain text's fonts: those its character sets ask for.
bool make_fonts(gdi::DeviceContext* dc, OverlayTextElement* e, uint16_t expansion, int natural,
                const OverlayDrawState* state, uint8_t* work, Fonts& fonts) {
  return make_fonts(dc, e, expansion, natural, state, work, (e->charSets & 1) != 0, (e->charSets & 2) != 0, fonts);
}

// Positions the start by the alignment mode; the fonts to draw with made.
bool align(gdi::DeviceContext* dc, OverlayTextElement* e, const TextSource& text, int32_t x_min, int32_t y_min,
           int32_t x_max, int32_t y_max, const OverlayDrawState* state, uint8_t* work, Layout& l, Fonts& fonts) {
  int32_t available = e->extentAxis == 1 ? x_max - x_min : y_max - y_min;
  uint32_t count = text.count;
  // The edge where reading begins: direction 2 runs towards smaller y and so starts at y_max. Only
  // the coordinate along the text changes; the other keeps the caller's value.
  auto near_edge = [&] {
    switch (e->direction) {
      case 0: l.start_x = x_min; break;
      case 1: l.start_x = x_max; break;
      case 2: l.start_y = y_max; break;
      case 3: l.start_y = y_min; break;
    }
  };
  int32_t extent[2] = {0, 0};
  switch (e->alignMode) {
    case kCentre:
      if (!make_fonts(dc, e, e->expansion, 1, state, work, fonts)) return false;
      measure(dc, extent, e, text, l.spacing, l, fonts);
      switch (e->direction) {
        // Half the free room goes before the text: 1000 available and an extent of 400 start it
        // 300 in from the edge.
        case 0: l.start_x = x_min + (available - extent[0]) / 2; break;
        case 1: l.start_x = x_max - (available - extent[0]) / 2; break;
        case 2: l.start_y = y_max - (available - extent[1]) / 2; break;
        case 3: l.start_y = y_min + (available - extent[1]) / 2; break;
      }
      return true;
    case kDistribute: {
      if (!make_fonts(dc, e, e->expansion, 1, state, work, fonts)) return false;
      // Measured with spacing 0, because the spacing is what this mode works out and replaces.
      measure(dc, extent, e, text, 0, l, fonts);
      int32_t k = std::max(extent[0], extent[1]);
      if (k == 0) k = 1;
      // The free room is shared among the gaps: 1000 available, 400 of text and 4 characters give
      // 600 / 3 = 200. A single character has no gap, and the test avoids dividing by 0. Text
      // longer than the room gives negative spacing, which draws the characters closer together.
      l.spacing = count >= 2 ? double(available - k) / (count - 1) : 0;
      near_edge();
      return true;
    }
    case kFit: {
      // The gaps take their share first, in whole units, so that only the characters are
      // stretched.
      if (count >= 2) available -= static_cast<int32_t>(std::trunc(l.spacing)) * (count - 1);
      Fonts measuring;
      if (!make_fonts(dc, e, 100, 0, state, work, measuring)) return false;
      measure(dc, extent, e, text, 0, l, measuring);
      int32_t k = std::max(extent[0], extent[1]);
      if (k == 0) k = 1;
      // Measured at expansion 100, the run scales in proportion: 600 available for 400 gives 150.
      // The clamp keeps negative or huge results from wrapping in the 16-bit expansion.
      int64_t fitted = int64_t{available} * 100 / k;
      uint16_t expansion = static_cast<uint16_t>(std::clamp<int64_t>(fitted, 0, 0xFFFF));
      if (e->codeKind == 2) {
        measuring.release();
        if (!make_fonts(dc, e, expansion, 0, state, work, measuring)) return false;
        measure(dc, extent, e, text, 0, l, measuring);
        int32_t m = std::max(extent[0], extent[1]);
        if (m == 0) m = 1;
        // The second measurement uses the fitted font, and what is still left over goes into the
        // gaps: 600 available, 588 measured and 5 characters add 3 to each.
        if (count >= 2) l.spacing += double(available - m) / (count - 1);
      }
      measuring.release();
      near_edge();
      return make_fonts(dc, e, expansion, 0, state, work, fonts);
    }
    case kEndAligned:
      // Steps are reversed and the text is drawn last character first, from the far edge back, so
      // no measuring is needed to end exactly there.
      l.step_x = -l.step_x;
      l.step_y = -l.step_y;
      switch (e->direction) {
        case 0: l.start_x = x_max; break;
        case 1: l.start_x = x_min; break;
        case 2: l.start_y = y_min; break;
        case 3: l.start_y = y_max; break;
      }
      l.backward = true;
      return make_fonts(dc, e, e->expansion, 1, state, work, fonts);
  }
  // Other modes keep the caller's start point and the element's own spacing.
  return make_fonts(dc, e, e->expansion, 1, state, work, fonts);
}

}  // namespace

// Walks forward from the start, because a Shift JIS trail byte can look like a lead byte when read
// backward. With a two-byte and a one-byte character, position 3 gives start + 2; a position
// inside a character gives that character's start.
const uint8_t* PrevSjisChar(const uint8_t* start, const uint8_t* position, uint32_t bytes) {
  if (start == nullptr || position == nullptr || start == position) return nullptr;
  for (uint32_t walked = 0; walked < bytes;) {
    uint32_t length = static_cast<uint32_t>(foclen_sjis(start[walked]));
    if (start + walked + length >= position) return start + walked;
    walked += length;
  }
  return nullptr;
}

int32_t IsWordCharA(uint8_t code_kind, uint8_t byte) { return IsWordCharW(code_kind, byte); }

int32_t IsWordCharW(uint8_t code_kind, uint16_t unit) {
  if (unit == 10 || unit == 13 || unit == 32) return 0;
  // The condition groups as (code_kind == 2 || unit < 0x80) ? 1 : 0.
  return code_kind == 2 || unit < 0x80 ? 1 : 0;
}

void MeasureRunA(gdi::DeviceContext* dc, int32_t* extent, const uint8_t* text, uint32_t count, uint8_t direction,
                 double spacing, int32_t step_x, int32_t step_y, gdi::Font* single_font, gdi::Font* double_font,
                 uint8_t code_kind) {
  // `count` characters of at most two bytes each.
  TextSource source{text, count * 2, count, false, code_kind};
  Fonts fonts{single_font, double_font};
  measure_run(dc, extent, source, direction, spacing, step_x, step_y, fonts);
}

void MeasureRunW(gdi::DeviceContext* dc, int32_t* extent, const char16_t* text, uint32_t count, uint8_t direction,
                 double spacing, int32_t step_x, int32_t step_y, gdi::Font* single_font, gdi::Font* double_font,
                 uint8_t code_kind) {
  TextSource source{reinterpret_cast<const uint8_t*>(text), count * 2, count, true, code_kind};
  Fonts fonts{single_font, double_font};
  measure_run(dc, extent, source, direction, spacing, step_x, step_y, fonts);
}

int32_t DrawTextElement(gdi::DeviceContext* dc, OverlayTextElement* element, int32_t start_x, int32_t start_y,
                        int32_t x_min, int32_t y_min, int32_t x_max, int32_t y_max, const uint8_t* text,
                        uint16_t* drawn, OverlayDrawState* state, uint8_t* work, OverlayGdiContext* context,
                        uint8_t* wide) {
  if (dc == nullptr || element == nullptr || text == nullptr || drawn == nullptr || state == nullptr ||
      work == nullptr || context == nullptr) {
    return -1;
  }
  OverlayTextElement* e = element;
  gdi::Color colour = colour_by_index(e->colourIndex, *context);
  dc->set_text_color(colour);
  TextSource source = text_source(*e, text, *state, *context, wide);
  static constexpr int32_t kSteps[4][2] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}};
  uint8_t direction = e->direction & 3;
  // The element's spacing is a percentage of the character height: 50 at height 200 gives 100
  // units.
  Layout l{kSteps[direction][0], kSteps[direction][1], double(e->spacing) * e->charHeight / 100, 0, 0,
           start_x, start_y, false};
  Fonts fonts;
  // Runs before the text alignment is changed, so a failure here has no alignment to restore.
  if (!align(dc, e, source, x_min, y_min, x_max, y_max, state, work, l, fonts)) return -1;
  uint32_t previous_align = dc->set_text_align(gdi::kTextAlignBottom);
  l.pen_x = l.start_x;
  l.pen_y = l.start_y;
  std::vector<Character> list = source.characters();
  if (l.backward) std::reverse(list.begin(), list.end());
  gdi::Object* before = dc->font();
  gdi::Font* current = nullptr;
  uint16_t count = 0;
  const int32_t variant = e->codeKind != 2 ? glyph_variant_in_use(*context) : 0;
  for (const Character& c : list) {
    gdi::Font* f = fonts.for_class(c.wide);
    // A missing font ends the run early; `drawn` then holds the characters that came before.
    if (f == nullptr) break;
    if (f != current) dc->select(current = f);
    int32_t width = advance_of(dc, c);
    double a = width + l.spacing;
    // Walking backward the pen is the character's far end (right and
    // bottom): it starts one advance back.
    double x = l.pen_x + (l.backward ? l.step_x * width : 0), y = l.pen_y + (l.backward ? l.step_y * width : 0);
    // Only the drawing position is cut to whole units. The pen keeps its fraction, so width 10
    // with spacing 2.5 draws at 0, 12, 25 and rounding does not build up.
    gdi::Point at{static_cast<int32_t>(std::trunc(x)), static_cast<int32_t>(std::trunc(y))};
    // A result of 0 from the variant call falls back to drawing the plain character.
    if (variant == 0 || DrawGlyphVariant(context->uniscribe, dc, at.x, at.y, 0, c.units.data(), variant) == 0) {
      draw_character(dc, at, c, width);
    }
    l.pen_x += l.step_x * a;
    l.pen_y += l.step_y * a;
    ++count;
  }
  // The old font goes back before the release below, since GDI does not delete a font that is
  // still selected.
  if (before != nullptr) dc->select(before);
  dc->set_text_align(previous_align);
  *drawn = count;
  if (count != 0 && (e->attributes & 0x900) != 0) {
    // The pen now lies one spacing beyond the last character, so the spacing is passed along with
    // it.
    draw_text_line(dc, e, {l.start_x, l.start_y, l.pen_x, l.pen_y, l.spacing, l.backward ? -1 : 1}, fonts, colour,
                   context);
  }
  fonts.release();
  return 0;
}

}  // namespace backdrop::paint
