// The characters, fonts and text line of the text routines.
#include "forms/overlay/paint/text_runs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "forms/overlay/overlay_text.h"
#include "forms/overlay/paint/text_fonts.h"
#include "forms/overlay/paint/wide_text.h"
#include "platform/gdi/text_metrics.h"
#include "platform/os/codepages/code_page.h"

namespace backdrop::paint {
namespace {

// The logical length of `pixels` device pixels down the y axis.
int32_t logical_length(const gdi::DeviceContext& dc, int32_t pixels) {
  // Transforming two points and subtracting cancels the origin of the mapping, so only its scale
  // counts. The absolute value makes the length positive when the logical y axis runs upward.
  gdi::Point p[2] = {{0, 0}, {0, pixels}};
  dc.to_logical(p, 2);
  return std::abs(p[1].y - p[0].y);
}

// The descent of a font in logical units; `fallback` without the font.
int32_t descent_of(gdi::DeviceContext* dc, gdi::Font* font, int32_t fallback) {
  if (font == nullptr) return fallback;
  // The font has to be selected to be measured. The previous object goes back straight after,
  // before the result is looked at, so a failed measurement leaves the context as it was too.
  gdi::Object* previous = dc->select(font);
  gdi::TextMetrics m;
  bool measured = gdi::text_metrics(*dc, m);
  dc->select(previous);
  return measured ? logical_length(*dc, m.descent) : fallback;
}

}  // namespace

// `p` must lie before `end()`, and in UTF-16 form two bytes must be left, because neither branch
// checks this. `characters` keeps to both.
Character TextSource::at(const uint8_t* p) const {
  uint32_t left = static_cast<uint32_t>(end() - p);
  if (utf16) {
    char16_t unit = 0;
    // The text is held as bytes, so the unit is copied out and no alignment of `p` is assumed.
    std::memcpy(&unit, p, 2);
    int32_t full = 1;
    IsFullWidthChar(unit, &full);
    // Font class and width are separate answers. A half-width katakana unit such as U+FF71 is
    // above 0x80 and takes the double-byte font, yet still counts as half width.
    return {p, 2, full == 1 || unit >= 0x80, full == 0, std::u16string(1, unit)};
  }
  // With code kind 2 each byte is a character. Otherwise the length is cut to the bytes left, so a
  // lead byte that ends the text becomes a character of one byte and the walk stops at `end()`.
  uint32_t length = code_kind == 2 ? 1 : std::min(left, static_cast<uint32_t>(foclen_sjis(*p)));
  auto units = platform::os::ansi_to_utf16(std::string_view(reinterpret_cast<const char*>(p), length));
  return {p, length, code_kind != 2 && (length != 1 || *p >= 0x80), length == 1, units ? *units : u"?"};
}

std::vector<Character> TextSource::characters() const {
  std::vector<Character> list;
  // In UTF-16 form the extra 1 keeps an odd last byte from being read as half a unit. Whichever
  // ends first, the bytes or `count`, ends the list.
  for (const uint8_t* p = start; p + (utf16 ? 1 : 0) < end() && list.size() < count;) {
    list.push_back(at(p));
    p += list.back().length;
  }
  return list;
}

TextSource text_source(const OverlayTextElement& e, const uint8_t* text, OverlayDrawState& state,
                       const OverlayGdiContext& context, uint8_t* wide) {
  TextSource s{text, e.byteLength, e.charCount, false, e.codeKind};
  if (state.outcharcode != 1 || wide == nullptr) return s;
  char16_t units[kWideTextBytes / 2];
  // `n` is a byte length, not a number of units: three units give 6, and the source returned below
  // then has a count of 3.
  uint32_t n = SjisToWideWithSubstitutes(text, e.byteLength, units, kWideTextBytes / 2, context.substituteDouble,
                                         context.substituteSingle);
  if (n == 0) {
    // With `outcharcode` cleared, later calls return the plain bytes at the first test and do not
    // convert again.
    state.outcharcode = 0;
    state.prtinf |= kPrtinfWideOff;
    return s;
  }
  // At most 20002 bytes are copied, which stays below `kAdvanceOffset` (20004), where the advances
  // begin. The returned source points into `wide`, so it holds only while that buffer keeps this
  // text.
  std::memcpy(wide, units, n);
  return {wide, n, n / 2, true, e.codeKind};
}

void Fonts::release() {
  if (single_font != nullptr) gdi::delete_object(single_font);
  if (double_font != nullptr) gdi::delete_object(double_font);
  // Clearing both pointers makes a second release do nothing.
  single_font = double_font = nullptr;
}

gdi::Font* Fonts::for_class(bool wide) const {
  gdi::Font* f = wide ? double_font : single_font;
  return f != nullptr ? f : (wide ? single_font : double_font);
}

// The pointers in `fonts` are overwritten without being released, so pass it empty or released.
// The caller owns the fonts made.
bool make_fonts(gdi::DeviceContext* dc, OverlayTextElement* e, uint16_t expansion, int natural,
                const OverlayDrawState* state, uint8_t* work, bool single_font, bool double_font, Fonts& fonts) {
  uint16_t kept = e->expansion;
  // `CreateTextFont` gets the element and no separate expansion, so the wanted value is lent to
  // the element and put back on success and failure alike.
  e->expansion = expansion;
  if (single_font) fonts.single_font = CreateTextFont(dc, e, kSingleByteFont, natural, &state->fontList, work);
  if (double_font) fonts.double_font = CreateTextFont(dc, e, kDoubleByteFont, natural, &state->fontList, work);
  e->expansion = kept;
  // A font that was not asked for does not count as missing. If one of two fails, the other is
  // released as well.
  bool made = (!single_font || fonts.single_font != nullptr) && (!double_font || fonts.double_font != nullptr);
  if (!made) fonts.release();
  return made;
}

int32_t advance_of(gdi::DeviceContext* dc, const Character& c) {
  auto utf8 = platform::os::utf16_to_utf8(c.units);
  return std::abs(dc->text_extent(utf8 ? *utf8 : "?").cx);
}

void draw_character(gdi::DeviceContext* dc, gdi::Point p, const Character& c, int32_t advance) {
  if (c.units.empty()) return;
  // The whole advance goes on the first unit and 0 on the rest, so a character of two units with
  // advance 240 gets {240, 0} and moves the pen once.
  std::vector<int32_t> advances(c.units.size(), 0);
  advances[0] = advance;
  dc->text_out_spaced(p, c.units, advances.data());
}

void draw_text_line(gdi::DeviceContext* dc, const OverlayTextElement* e, const TextLine& t, const Fonts& f,
                    gdi::Color colour, OverlayGdiContext* context) {
  int32_t height = e->charHeight;
  // A missing font answers with the full character height, so the smaller value normally comes
  // from the font that exists.
  int32_t q = e->codeKind == 2 ? descent_of(dc, f.single_font, height)
                               : std::min(descent_of(dc, f.single_font, height), descent_of(dc, f.double_font, height));
  q /= 2;
  // Integer division sets the steps: a height of 210 gives 2 * (1260 / 105) = 24, while a height
  // below 18 gives 0.
  int32_t s = (e->attributes & 0x800) != 0 ? 2 * (height * 6 / 105) : 6;
  int32_t spacing = static_cast<int32_t>(std::trunc(t.spacing));
  int32_t k = static_cast<int32_t>(std::trunc(t.pen_x)), l = static_cast<int32_t>(std::trunc(t.pen_y));
  int32_t x1 = t.start_x, y1 = t.start_y, x2 = k, y2 = l;
  // The line is moved sideways by `q` less half its own width, and its end drops the last spacing.
  // In direction 0 with start_y 1000, q 20, s 6, pen 2400, spacing 30 and r 1, y is 983 and x2 is
  // 2370. Direction 1 flips the signs; 2 and 3 do the same along the other axis.
  switch (e->direction) {
    case 0: y1 = y2 = t.start_y - q + s / 2; x2 = k - spacing * t.r; break;
    case 1: y1 = y2 = t.start_y + q - s / 2; x2 = k + spacing * t.r; break;
    case 2: x1 = x2 = t.start_x - q + s / 2; y2 = l + spacing * t.r; break;
    case 3: x1 = x2 = t.start_x + q - s / 2; y2 = l - spacing * t.r; break;
  }
  OverlayLineAttr line{};
  line.width = s;
  line.kind = 1;
  line.endStyle = 1;
  line.colour = colour;
  line.unitsPerInch = 1440;
  line.edgeLine = (context->optionFlags & kOptionEdgeLine) != 0 ? 1 : 0;
  line.geometricPen = geometric_pens(*context) ? 1 : 0;
  foExtLine(dc, x1, y1, x2, y2, &line, &context->objectCache);
}

}  // namespace backdrop::paint
