// One line (or column) of box text. The line is laid out in runs of one
// font each; every character is measured (or given the fixed pitch),
// tested against the line's limit and given its advance in the wide
// buffer's advance array, and each run is drawn with one call using those
// advances. Word wrap moves a word the line ended in to the next line
// unless the word began the line; blanks at a break are passed. A run
// holds at most what the advance array holds: a longer line is drawn in
// runs of that size. With a glyph form each character is drawn on its
// own, through the shaping library first.
#include <cmath>
#include <cstring>
#include <vector>

#include "forms/overlay/paint/box_text.h"
#include "forms/overlay/paint/text_draw.h"
#include "forms/overlay/paint/text_runs.h"
#include "forms/overlay/paint/uniscribe.h"

namespace backdrop::paint {
namespace {

constexpr uint8_t kOptionCharacterCells = 0x02;  // each character drawn on its own
constexpr uint16_t kFixedPitch = 0x01, kWordWrap = 0x02;

int32_t trunc32(double v) { return static_cast<int32_t>(std::trunc(v)); }

// The code of a character for the break and word tests.
uint16_t code_of(const Character& c, const TextSource& t) { return t.utf16 ? c.units[0] : *c.at; }

// Whether the character takes the single-byte font's class.
bool single_class(const Character& c, const TextSource& t) {
  if (t.code_kind == 2) return true;
  return t.utf16 ? c.half : c.length == 1 && *c.at < 0x80;
}

bool ideographic_space(const Character& c, const TextSource& t) {
  return t.utf16 ? c.units[0] == 0x3000 : c.length == 2 && c.at[0] == 0x81 && c.at[1] == 0x40;
}

bool has_character(const TextSource& t, const uint8_t* p) { return p != nullptr && p + (t.utf16 ? 1 : 0) < t.end(); }

// The advance array in the wide buffer, written and read by copies (the
// buffer need not be aligned for 32-bit values).
struct Advances {
  uint8_t* base;
  void set(uint32_t index, int32_t value) { std::memcpy(base + kAdvanceOffset + 4 * index, &value, 4); }
  int32_t get(uint32_t index) const {
    int32_t value = 0;
    std::memcpy(&value, base + kAdvanceOffset + 4 * index, 4);
    return value;
  }
};

// A run's characters with their places in the advance array.
struct RunCharacter {
  Character c;
  uint32_t index;
};

struct Line {
  gdi::DeviceContext* dc;
  const Fonts& fonts;
  OverlayTextElement* e;
  const TextSource& text;
  OverlayGdiContext* context;
  Advances advances;
  int32_t step_x, step_y;
  double spacing;
  double pen_x, pen_y;
  int32_t variant = 0;

  void draw_run(const std::vector<RunCharacter>& run, double x, double y) {
    if (run.empty()) return;
    // A column is drawn character by character: the drawing layer steps a
    // spaced run along x whatever the font's escapement.
    if (variant == 0 && (context->optionFlags & kOptionCharacterCells) == 0 && step_y == 0) {
      std::u16string units;
      std::vector<int32_t> steps;
      for (const RunCharacter& r : run) {
        units += r.c.units;
        steps.push_back(advances.get(r.index));
        steps.resize(units.size(), 0);
      }
      dc->text_out_spaced({trunc32(x), trunc32(y)}, units, steps.data());
      return;
    }
    int64_t along = 0;
    for (const RunCharacter& r : run) {
      int32_t a = advances.get(r.index);
      gdi::Point at{trunc32(x) + int32_t(along * step_x), trunc32(y) + int32_t(along * step_y)};
      if (variant == 0 || DrawGlyphVariant(context->uniscribe, dc, at.x, at.y, 0, r.c.units.data(), variant) == 0) {
        draw_character(dc, at, r.c, a);
      }
      along += a;
    }
  }

  // The blanks from `p` (spaces and ideographic spaces) when a single-byte
  // word character follows them: their bytes and characters, else nothing.
  void blanks_before_word(const uint8_t* p, uint32_t& bytes, uint32_t& characters) const {
    uint32_t b = 0, n = 0;
    while (has_character(text, p + b)) {
      Character c = text.at(p + b);
      bool blank = (single_class(c, text) && code_of(c, text) == ' ') || ideographic_space(c, text);
      if (!blank) {
        if (single_class(c, text) && IsWordCharW(text.code_kind, code_of(c, text)) == 1) {
          bytes += b;
          characters += n;
        }
        return;
      }
      b += c.length;
      ++n;
    }
  }
};

int32_t box_line(gdi::DeviceContext* dc, gdi::Font* single_font, gdi::Font* double_font, OverlayTextElement* e,
                 int32_t x, int32_t y, int32_t x_limit, int32_t y_limit, const TextSource& text,
                 const uint8_t** cursor, uint16_t* consumed_out, uint32_t* total, int32_t* line_state,
                 OverlayGdiContext* context, uint8_t* wide) {
  if (dc == nullptr || (single_font == nullptr && double_font == nullptr) || e == nullptr || text.start == nullptr ||
      cursor == nullptr || *cursor == nullptr || consumed_out == nullptr || total == nullptr ||
      line_state == nullptr || context == nullptr || wide == nullptr || e->boxText == 0) {
    return -1;
  }
  Fonts fonts{single_font, double_font};
  bool vertical = e->verticalBox != 0;
  Line line{dc, fonts, e, text, context, {wide}, vertical ? 0 : 1, vertical ? 1 : 0,
            double(e->spacing) * e->charHeight / 100, double(x), double(y)};
  line.variant = text.code_kind != 2 ? glyph_variant_in_use(*context) : 0;
  const uint8_t* const line_start = *cursor;
  const uint8_t* p = *cursor;
  int32_t guard = *line_state;
  uint32_t consumed = 0, count = e->charCount;
  int32_t last_difference = 0;
  bool ended = false, hard = false;
  gdi::Object* before = dc->font();
  while (!ended && consumed < count && has_character(text, p)) {
    double run_x = line.pen_x, run_y = line.pen_y;
    uint32_t run_bytes = 0, skipped_bytes = 0, skipped = 0;
    bool word_open = false;
    const uint8_t* word_start = nullptr;
    uint32_t word_characters = 0;
    double word_advance = 0;
    hard = false;
    std::vector<RunCharacter> run;
    gdi::Font* font = fonts.for_class(!single_class(text.at(p), text));
    dc->select(font);
    while (consumed < count) {
      const uint8_t* q = p + run_bytes;
      if (!has_character(text, q)) {
        ended = true;
        break;
      }
      Character c = text.at(q);
      uint16_t code = code_of(c, text);
      if (code == 13 || code == 10) {
        hard = ended = true;
        skipped_bytes = c.length;
        skipped = 1;
        if (code == 13 && has_character(text, q + c.length) && code_of(text.at(q + c.length), text) == 10) {
          skipped_bytes += c.length;
          skipped = 2;
        }
        break;
      }
      bool close_word = false;
      if (single_class(c, text)) {
        if (code == ' ') {
          if (*line_state == 0) guard = 0;
        } else {
          *line_state = 0;
        }
        if (IsWordCharW(text.code_kind, code) == 1) {
          if (!word_open) {
            word_open = true;
            word_start = q;
            word_characters = 0;
            word_advance = 0;
          }
        } else {
          close_word = true;
        }
        if (font != fonts.for_class(false)) break;
      } else {
        if (!ideographic_space(c, text)) *line_state = guard = 0;
        close_word = true;
        if (font != fonts.for_class(true)) break;
      }
      if (close_word) word_open = false;
      int32_t measured = advance_of(dc, c);
      int32_t w = measured;
      if ((e->boxFlags & kFixedPitch) != 0) {
        w = static_cast<int32_t>(int64_t{e->charHeight} * e->expansion / 100);
        if (c.half) w /= 2;
      }
      double a = w + line.spacing;
      if (vertical ? y_limit < line.pen_y + w : x_limit < line.pen_x + w) {
        ended = true;
        break;
      }
      uint32_t index = text.utf16 ? static_cast<uint32_t>(run.size()) : run_bytes;
      uint32_t entries = text.utf16 ? 1 : c.length;
      if (index + entries > kAdvanceCapacity) break;  // the array is full: the next run goes on
      double along = vertical ? line.pen_y : line.pen_x;
      line.advances.set(index, trunc32(along + a) - trunc32(along));
      for (uint32_t k = 1; k < entries; ++k) line.advances.set(index + k, 0);
      line.pen_x += a * line.step_x;
      line.pen_y += a * line.step_y;
      run_bytes += c.length;
      run.push_back({c, index});
      if (word_open) {
        ++word_characters;
        word_advance += a;
      }
      last_difference = measured - w;
      ++consumed;
    }
    if (hard) *line_state = 1;
    if ((e->boxFlags & kWordWrap) != 0 && (ended || consumed >= count)) {
      if (*line_state == 0 && guard != 0) {
        guard = 0;
      } else if (guard == 0 && !hard && !(word_open && word_start == line_start)) {
        const uint8_t* next = p + run_bytes;
        bool next_in_word = consumed < count && has_character(text, next) &&
                            single_class(text.at(next), text) &&
                            IsWordCharW(text.code_kind, code_of(text.at(next), text)) == 1;
        if (!next_in_word) {
          line.blanks_before_word(next, skipped_bytes, skipped);
        } else if (word_open && word_characters <= run.size()) {
          // The line ended inside the word: it goes to the next line.
          for (uint32_t k = 0; k < word_characters; ++k) {
            run_bytes -= run.back().c.length;
            run.pop_back();
          }
          consumed -= word_characters;
          line.pen_x -= word_advance * line.step_x;
          line.pen_y -= word_advance * line.step_y;
        }
      }
    }
    line.draw_run(run, run_x, run_y);
    run_bytes += skipped_bytes;
    consumed += skipped;
    p += run_bytes;
    if (ended) *cursor = p;
    if (run_bytes == 0) ended = true;  // nothing more fits
  }
  if (before != nullptr) dc->select(before);
  *consumed_out = static_cast<uint16_t>(consumed);
  if (consumed == 0 || consumed >= count || !has_character(text, p)) *cursor = nullptr;
  if ((e->boxFlags & kFixedPitch) != 0) {
    line.pen_x += last_difference * line.step_x;
    line.pen_y += last_difference * line.step_y;
  }
  *total += consumed;
  if (consumed != 0 && (e->attributes & 0x900) != 0) {
    gdi::Color colour = dc->set_text_color(gdi::kBlack);
    dc->set_text_color(colour);
    draw_text_line(dc, e, {x, y, line.pen_x, line.pen_y, line.spacing, 1}, fonts, colour, context);
  }
  return 0;
}

TextSource line_text(const OverlayTextElement* e, const uint8_t* text, bool utf16) {
  if (e == nullptr) return {};
  return {text, e->byteLength, e->charCount, utf16, e->codeKind};
}

}  // namespace

int32_t DrawBoxTextLineA(gdi::DeviceContext* dc, gdi::Font* single_font, gdi::Font* double_font,
                         OverlayTextElement* element, int32_t x, int32_t y, int32_t x_limit, int32_t y_limit,
                         const uint8_t* text, const uint8_t** cursor, uint16_t* consumed, uint32_t* total,
                         int32_t* line_state, OverlayDrawState* state, uint8_t* work, OverlayGdiContext* context,
                         uint8_t* wide) {
  if (state == nullptr || work == nullptr) return -1;
  return box_line(dc, single_font, double_font, element, x, y, x_limit, y_limit, line_text(element, text, false),
                  cursor, consumed, total, line_state, context, wide);
}

int32_t DrawBoxTextLineW(gdi::DeviceContext* dc, gdi::Font* single_font, gdi::Font* double_font,
                         OverlayTextElement* element, int32_t x, int32_t y, int32_t x_limit, int32_t y_limit,
                         const uint8_t* text, const uint8_t** cursor, uint16_t* consumed, uint32_t* total,
                         int32_t* line_state, OverlayDrawState* state, uint8_t* work, OverlayGdiContext* context,
                         uint8_t* wide) {
  if (state == nullptr || work == nullptr) return -1;
  return box_line(dc, single_font, double_font, element, x, y, x_limit, y_limit, line_text(element, text, true),
                  cursor, consumed, total, line_state, context, wide);
}

}  // namespace backdrop::paint
