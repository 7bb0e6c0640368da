// What the plain and box text routines share: the characters of a text
// (the element's Shift JIS bytes, or their UTF-16 form in the wide buffer
// for wide output), the element's two fonts and its text line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forms/overlay/paint/gdi_context.h"

namespace backdrop::paint {

// Where the wide buffer keeps the UTF-16 text and the advances of a line.
inline constexpr uint32_t kWideTextBytes = 20002;
inline constexpr uint32_t kAdvanceOffset = 20004;
inline constexpr uint32_t kWideBufferSize = 65504;
inline constexpr uint32_t kAdvanceCapacity = (kWideBufferSize - kAdvanceOffset) / 4;  // 11,375
inline constexpr uint8_t kPrtinfWideOff = 0x10;

// One character of a text.
struct Character {
  const uint8_t* at;      // its first byte
  uint32_t length;        // its bytes (2 for a UTF-16 unit)
  bool wide;              // drawn with the double-byte font
  bool half;              // half width (single-byte, or not full width)
  std::u16string units;   // what is drawn
};

// A text as the routines walk it.
struct TextSource {
  const uint8_t* start = nullptr;
  uint32_t bytes = 0;
  uint32_t count = 0;     // characters
  bool utf16 = false;
  uint8_t code_kind = 0;

  const uint8_t* end() const { return start + bytes; }
  // The character at `at`, which lies within the text.
  Character at(const uint8_t* at) const;
  // At most `count` characters from the start.
  std::vector<Character> characters() const;
};

// The element's text in the form it is drawn in: converted into the wide
// buffer when the state asks for wide output (the handle's substitutes
// for what does not translate), else its bytes. A conversion that fails
// turns wide output off for the rest of the pass (bit 0x10 of `prtinf`).
TextSource text_source(const OverlayTextElement& e, const uint8_t* text, OverlayDrawState& state,
                       const OverlayGdiContext& context, uint8_t* wide);

// The element's single-byte and double-byte fonts.
struct Fonts {
  gdi::Font* single_font = nullptr;
  gdi::Font* double_font = nullptr;
  void release();
  // The font a character of the class takes: its own, else the other.
  gdi::Font* for_class(bool wide) const;
};

// Makes the fonts asked for at `expansion` with `CreateTextFont`; false
// (none kept) when one cannot be made.
bool make_fonts(gdi::DeviceContext* dc, OverlayTextElement* e, uint16_t expansion, int natural,
                const OverlayDrawState* state, uint8_t* work, bool single_font, bool double_font, Fonts& fonts);

// The width of what a character draws in the selected font.
int32_t advance_of(gdi::DeviceContext* dc, const Character& c);
// Draws a character's units at `p` with its advance.
void draw_character(gdi::DeviceContext* dc, gdi::Point p, const Character& c, int32_t advance);

// The text line from the aligned start to the pen after the last
// character, short of the last spacing (`r` -1 when walking backward).
struct TextLine {
  int32_t start_x, start_y;
  double pen_x, pen_y, spacing;
  int32_t r;
};
void draw_text_line(gdi::DeviceContext* dc, const OverlayTextElement* e, const TextLine& line, const Fonts& f,
                    gdi::Color colour, OverlayGdiContext* context);

}  // namespace backdrop::paint
