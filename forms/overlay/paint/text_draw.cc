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
#include "forms/overlay/paint/text_fonts.h"
#include "platform/gdi/text_metrics.h"
#include "platform/os/codepages/code_page.h"

namespace backdrop::paint {
namespace {

constexpr int kDistribute = 3, kCentre = 2, kFit = 4, kEndAligned = 5;

// One character of the text: where it starts, its bytes, its class.
struct Character {
  const uint8_t* at;
  uint32_t length;
  bool wide;  // drawn with the double-byte font
};

std::vector<Character> characters(const uint8_t* text, uint32_t bytes, uint32_t count, uint8_t code_kind) {
  std::vector<Character> list;
  for (uint32_t i = 0; i < bytes && list.size() < count;) {
    uint32_t length = code_kind == 2 ? 1 : static_cast<uint32_t>(foclen_sjis(text[i]));
    length = std::min(length, bytes - i);
    list.push_back({text + i, length, code_kind != 2 && (length != 1 || text[i] >= 0x80)});
    i += length;
  }
  return list;
}

std::string utf8_of(const uint8_t* bytes, uint32_t length) {
  auto wide = platform::os::ansi_to_utf16(std::string_view(reinterpret_cast<const char*>(bytes), length));
  if (!wide) return "?";
  auto utf8 = platform::os::utf16_to_utf8(*wide);
  return utf8 ? *utf8 : "?";
}

// The font a character takes: its class's, else the other one made.
gdi::Font* font_for(bool wide, gdi::Font* single_font, gdi::Font* double_font) {
  gdi::Font* f = wide ? double_font : single_font;
  return f != nullptr ? f : (wide ? single_font : double_font);
}

int32_t advance_of(gdi::DeviceContext* dc, const Character& c) {
  return std::abs(dc->text_extent(utf8_of(c.at, c.length)).cx);
}

// The logical length of `pixels` device pixels down the y axis.
int32_t logical_length(const gdi::DeviceContext& dc, int32_t pixels) {
  gdi::Point p[2] = {{0, 0}, {0, pixels}};
  dc.to_logical(p, 2);
  return std::abs(p[1].y - p[0].y);
}

// The descent of a font in logical units; `fallback` without the font.
int32_t descent_of(gdi::DeviceContext* dc, gdi::Font* font, int32_t fallback) {
  if (font == nullptr) return fallback;
  gdi::Object* previous = dc->select(font);
  gdi::TextMetrics m;
  bool measured = gdi::text_metrics(*dc, m);
  dc->select(previous);
  return measured ? logical_length(*dc, m.descent) : fallback;
}

struct Fonts {
  gdi::Font* single_font = nullptr;
  gdi::Font* double_font = nullptr;
  void release() {
    if (single_font != nullptr) gdi::delete_object(single_font);
    if (double_font != nullptr) gdi::delete_object(double_font);
    single_font = double_font = nullptr;
  }
};

// The element's fonts at `expansion`; false (none kept) when one cannot be made.
bool make_fonts(gdi::DeviceContext* dc, OverlayTextElement* e, uint16_t expansion, int natural,
                const OverlayDrawState* state, uint8_t* work, Fonts& fonts) {
  uint16_t kept = e->expansion;
  e->expansion = expansion;
  if ((e->charSets & 1) != 0) fonts.single_font = CreateTextFont(dc, e, kSingleByteFont, natural, &state->fontList, work);
  if ((e->charSets & 2) != 0) fonts.double_font = CreateTextFont(dc, e, kDoubleByteFont, natural, &state->fontList, work);
  e->expansion = kept;
  bool made = ((e->charSets & 1) == 0 || fonts.single_font != nullptr) &&
              ((e->charSets & 2) == 0 || fonts.double_font != nullptr);
  if (!made) fonts.release();
  return made;
}

struct Layout {
  int32_t step_x, step_y;
  double spacing;
  double pen_x, pen_y;
  int32_t start_x, start_y;
  bool backward;
};

void measure_run(gdi::DeviceContext* dc, int32_t* extent, const uint8_t* text, uint32_t bytes, uint32_t count,
                 uint8_t direction, double spacing, int32_t step_x, int32_t step_y, gdi::Font* single_font,
                 gdi::Font* double_font, uint8_t code_kind) {
  if (dc == nullptr || extent == nullptr || text == nullptr) return;
  if (code_kind == 2 && single_font == nullptr) return;
  gdi::Object* before = dc->font();
  double x = 0, y = 0;
  if (code_kind == 2) {
    dc->select(single_font);
    gdi::Extent whole = dc->text_extent(utf8_of(text, std::min(count, bytes)));
    double along = whole.cx + (double(count) - 1) * spacing;
    double across = whole.cy + (double(count) - 1) * spacing;
    bool turned = direction == 2 || direction == 3;
    x = turned ? across : along;
    y = turned ? along : across;
  } else {
    for (const Character& c : characters(text, bytes, count, code_kind)) {
      dc->select(font_for(c.wide, single_font, double_font));
      double a = advance_of(dc, c);
      x += step_x * (a + spacing);
      y += step_y * (a + spacing);
    }
    x -= spacing * step_x;
    y -= spacing * step_y;
  }
  if (before != nullptr) dc->select(before);
  extent[0] = std::abs(static_cast<int32_t>(x));
  extent[1] = std::abs(static_cast<int32_t>(y));
}

void measure(gdi::DeviceContext* dc, int32_t* extent, const OverlayTextElement* e, const uint8_t* text, double spacing,
             const Layout& l, const Fonts& f) {
  measure_run(dc, extent, text, e->byteLength, e->charCount, e->direction, spacing, l.step_x, l.step_y, f.single_font,
              f.double_font, e->codeKind);
}

// Positions the start by the alignment mode; the fonts to draw with made.
bool align(gdi::DeviceContext* dc, OverlayTextElement* e, const uint8_t* text, int32_t x_min, int32_t y_min,
           int32_t x_max, int32_t y_max, const OverlayDrawState* state, uint8_t* work, Layout& l, Fonts& fonts) {
  int32_t available = e->extentAxis == 1 ? x_max - x_min : y_max - y_min;
  uint16_t count = e->charCount;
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
        case 0: l.start_x = x_min + (available - extent[0]) / 2; break;
        case 1: l.start_x = x_max - (available - extent[0]) / 2; break;
        case 2: l.start_y = y_max - (available - extent[1]) / 2; break;
        case 3: l.start_y = y_min + (available - extent[1]) / 2; break;
      }
      return true;
    case kDistribute: {
      if (!make_fonts(dc, e, e->expansion, 1, state, work, fonts)) return false;
      measure(dc, extent, e, text, 0, l, fonts);
      int32_t k = std::max(extent[0], extent[1]);
      if (k == 0) k = 1;
      l.spacing = count >= 2 ? double(available - k) / (count - 1) : 0;
      near_edge();
      return true;
    }
    case kFit: {
      if (count >= 2) available -= static_cast<int32_t>(std::trunc(l.spacing)) * (count - 1);
      Fonts measuring;
      if (!make_fonts(dc, e, 100, 0, state, work, measuring)) return false;
      measure(dc, extent, e, text, 0, l, measuring);
      int32_t k = std::max(extent[0], extent[1]);
      if (k == 0) k = 1;
      int64_t fitted = int64_t{available} * 100 / k;
      uint16_t expansion = static_cast<uint16_t>(std::clamp<int64_t>(fitted, 0, 0xFFFF));
      if (e->codeKind == 2) {
        measuring.release();
        if (!make_fonts(dc, e, expansion, 0, state, work, measuring)) return false;
        measure(dc, extent, e, text, 0, l, measuring);
        int32_t m = std::max(extent[0], extent[1]);
        if (m == 0) m = 1;
        if (count >= 2) l.spacing += double(available - m) / (count - 1);
      }
      measuring.release();
      near_edge();
      return make_fonts(dc, e, expansion, 0, state, work, fonts);
    }
    case kEndAligned:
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
  return make_fonts(dc, e, e->expansion, 1, state, work, fonts);
}

void draw_text_line(gdi::DeviceContext* dc, const OverlayTextElement* e, const Layout& l, const Fonts& f,
                    gdi::Color colour, OverlayGdiContext* context) {
  int32_t height = e->charHeight;
  int32_t q = e->codeKind == 2 ? descent_of(dc, f.single_font, height)
                               : std::min(descent_of(dc, f.single_font, height), descent_of(dc, f.double_font, height));
  q /= 2;
  int32_t s = (e->attributes & 0x800) != 0 ? 2 * (height * 6 / 105) : 6;
  int32_t r = l.backward ? -1 : 1;
  int32_t e_units = static_cast<int32_t>(std::trunc(l.spacing));
  int32_t k = static_cast<int32_t>(std::trunc(l.pen_x)), lp = static_cast<int32_t>(std::trunc(l.pen_y));
  int32_t x1 = l.start_x, y1 = l.start_y, x2 = k, y2 = lp;
  switch (e->direction) {
    case 0: y1 = y2 = l.start_y - q + s / 2; x2 = k - e_units * r; break;
    case 1: y1 = y2 = l.start_y + q - s / 2; x2 = k + e_units * r; break;
    case 2: x1 = x2 = l.start_x - q + s / 2; y2 = lp + e_units * r; break;
    case 3: x1 = x2 = l.start_x + q - s / 2; y2 = lp - e_units * r; break;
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

}  // namespace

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
  return code_kind == 2 || unit < 0x80 ? 1 : 0;
}

void MeasureRunA(gdi::DeviceContext* dc, int32_t* extent, const uint8_t* text, uint32_t count, uint8_t direction,
                 double spacing, int32_t step_x, int32_t step_y, gdi::Font* single_font, gdi::Font* double_font,
                 uint8_t code_kind) {
  // `count` characters of at most two bytes each.
  measure_run(dc, extent, text, count * 2, count, direction, spacing, step_x, step_y, single_font, double_font,
              code_kind);
}

int32_t DrawTextElement(gdi::DeviceContext* dc, OverlayTextElement* element, int32_t start_x, int32_t start_y,
                        int32_t x_min, int32_t y_min, int32_t x_max, int32_t y_max, const uint8_t* text,
                        uint16_t* drawn, OverlayDrawState* state, uint8_t* work, OverlayGdiContext* context,
                        uint8_t* wide) {
  (void)wide;
  if (dc == nullptr || element == nullptr || text == nullptr || drawn == nullptr || state == nullptr ||
      work == nullptr || context == nullptr) {
    return -1;
  }
  OverlayTextElement* e = element;
  gdi::Color colour = colour_by_index(e->colourIndex, *context);
  dc->set_text_color(colour);
  static constexpr int32_t kSteps[4][2] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}};
  uint8_t direction = e->direction & 3;
  Layout l{kSteps[direction][0], kSteps[direction][1], double(e->spacing) * e->charHeight / 100, 0, 0,
           start_x, start_y, false};
  Fonts fonts;
  if (!align(dc, e, text, x_min, y_min, x_max, y_max, state, work, l, fonts)) return -1;
  uint32_t previous_align = dc->set_text_align(gdi::kTextAlignBottom);
  l.pen_x = l.start_x;
  l.pen_y = l.start_y;
  std::vector<Character> list = characters(text, e->byteLength, e->charCount, e->codeKind);
  if (l.backward) std::reverse(list.begin(), list.end());
  gdi::Object* before = dc->font();
  gdi::Font* current = nullptr;
  uint16_t count = 0;
  for (const Character& c : list) {
    gdi::Font* f = font_for(c.wide, fonts.single_font, fonts.double_font);
    if (f == nullptr) break;
    if (f != current) dc->select(current = f);
    std::string utf8 = utf8_of(c.at, c.length);
    std::u16string unit = platform::os::utf8_to_utf16(utf8).value_or(u"?");
    int32_t width = std::abs(dc->text_extent(utf8).cx);
    double a = width + l.spacing;
    // Walking backward the pen is the character's far end (right and
    // bottom): it starts one advance back.
    double x = l.pen_x + (l.backward ? l.step_x * width : 0), y = l.pen_y + (l.backward ? l.step_y * width : 0);
    std::vector<int32_t> advances(unit.size(), 0);
    advances[0] = width;
    dc->text_out_spaced({static_cast<int32_t>(std::trunc(x)), static_cast<int32_t>(std::trunc(y))}, unit,
                        advances.data());
    l.pen_x += l.step_x * a;
    l.pen_y += l.step_y * a;
    ++count;
  }
  if (before != nullptr) dc->select(before);
  dc->set_text_align(previous_align);
  *drawn = count;
  if (count != 0 && (e->attributes & 0x900) != 0) draw_text_line(dc, e, l, fonts, colour, context);
  fonts.release();
  return 0;
}

}  // namespace backdrop::paint
