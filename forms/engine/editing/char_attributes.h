// The character attributes of a field the character writers read: the
// character class, the character sizes and the pitches, from the item,
// else the form, else the defaults of the printer.
#pragma once

#include <cstdint>

namespace formengine {

// Character classes.
inline constexpr uint8_t kClassBoth = 0;
inline constexpr uint8_t kClassFullOnly = 1;
inline constexpr uint8_t kClassHalfOnly = 2;

inline constexpr uint16_t kDefaultCharSize = 105;  // tenths of a point

struct CharAttributeSource {
  uint8_t kind = 2;              // the field's data kind
  uint8_t session_kind = 1;
  bool numeric_text = false;     // a picture, a currency text or the date-picture flags
  bool xlsx_cell = false;
  // The item's pitch values (0: none), its character sizes.
  uint16_t item_full_pitch = 0, item_half_pitch = 0;
  uint16_t item_full_size = 0, item_half_size = 0;
  // The form's default pitches and sizes.
  uint16_t form_full_pitch = 0, form_half_pitch = 0;
  uint16_t form_full_size = 0, form_half_size = 0;
  bool line_printer_short = false;  // a line printer whose current line entry is negative
  bool character_grid = false;      // printer class 3 or 5 without the graphic bit
  uint16_t col_pitch = 720;
};

struct CharAttributes {
  uint8_t char_class = kClassBoth;
  uint16_t full_size = kDefaultCharSize, half_size = kDefaultCharSize;
  uint32_t full_pitch = 1440, half_pitch = 720;  // 1/7200 inch
  bool derived_pitch = false;
};

// A field's class, sizes and pitches: the item's own, else the form's, else the printer's defaults.
CharAttributes char_attributes(const CharAttributeSource& source);

}  // namespace formengine
