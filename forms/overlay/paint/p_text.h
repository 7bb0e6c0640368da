// The P form's text: TEXT elements of body forms 0 and 1, two-byte YMK
// characters laid out as the page printer the overlay was made for lays
// them out (its size steps, magnification, half size, pitch, slant and the
// four orientations), converted to Shift JIS or UTF-16 by the form
// definitions' converters or by the character-information library.
#pragma once

#include <cstdint>

#include "forms/engine/formdefs/formdefs.h"
#include "forms/overlay/paint/gdi_context.h"

namespace backdrop::paint {

// The geometry of one P-form text element in overlay units: the first
// character's place, the advance from character to character and the
// alternation of half pitch, the font's size and scales.
struct PTextLayout {
  bool drawn;                 // false: a direction above 3 or a width of 0
  uint16_t baseSize;          // the size step matched (charHeight), or the height
  int32_t magnification;
  int32_t fontSize;           // F
  int32_t heightScale, widthScale;  // percent: 100, 50 (half size) or by magnification
  int32_t x, y;               // the first character
  int32_t ux, uy;             // the advance
  int32_t ax, ay;             // added to every second advance (half pitch)
  int32_t sx, sy;             // the line step (kept for the slant's sake)
};

// The text's layout (size step, scales, half size, pitches, start, slant)
// from the decoded element, its start point, the body form (0 or 1), the
// pass's option flags and the unit's divisor.
PTextLayout layout_p_text(const OverlayTextElement& e, int32_t x, int32_t y, int body_form, uint8_t option_flags,
                          int32_t divisor);

using CharInfoEntry = int32_t (*)(uint32_t code, int32_t mode, uint8_t* display, int32_t* variant);

// What the P-form walker keeps for one walk: the text attributes carried
// between texts, the character-information library bound at the first
// text, and the conversion context of the converters, released at the end.
class PTextWalk {
 public:
  PTextWalk(const char* font_names, int16_t code_type) : fontNames(font_names), codeType(code_type) {}
  ~PTextWalk();
  PTextWalk(const PTextWalk&) = delete;
  PTextWalk& operator=(const PTextWalk&) = delete;

  // Binds the library once, when the state asks for YMK conversion; a
  // missing library or entry turns that off (bit 0 of `prtinf`).
  void bind(OverlayDrawState& state);

  const char* fontNames;
  int16_t codeType;
  OverlayTextElement element{};
  bool elementReset = false;
  bool bound = false;
  void* library = nullptr;
  CharInfoEntry charInfo = nullptr;
  uint8_t charInfoMode = 0;   // the handle's
  MiconvContext conversion{};
};

// One TEXT element from the cursor: 0, the decoder's failure, or -1 when
// the font cannot be selected, released or measured.
int32_t walk_p_text(const uint8_t** cursor, int32_t* remaining, OverlayDrawState* state, OverlayGdiContext* context,
                    PTextWalk& walk);

}  // namespace backdrop::paint
