// The device commands of one text field, in the order the character
// writers read them: the default attributes, the full-width and half-width
// attributes of the field's character class, the field's layout values,
// the link target, the fixed-width switch, the class and the text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "forms/engine/editing/char_attributes.h"
#include "forms/engine/editing/field_value.h"

namespace formengine {

// Underline kinds of command 15.
enum UnderlineKind : uint8_t { kUnderlineNone = 0, kUnderlineSingle = 1, kUnderlineDouble = 2, kUnderlineBold = 3 };

struct FieldLook {
  CharAttributes chars;
  uint8_t kind = kFieldCharacter;
  bool ucs2_session = false;
  uint8_t device_type = 1;
  std::string full_font, half_font;
  bool column_pitch_field = false;  // flag bits 0x18: full width is two columns
  uint16_t col_pitch = 720;
  bool vertical = false;
  int32_t rotation = 0;
  bool bold = false;                          // command 14 with 1
  uint8_t underline = kUnderlineNone;         // command 15 (full width)
  uint8_t half_underline = kUnderlineNone;    // command 13 (half width)
  // The emphasis kind, command 10: 1 italic, 2 bold, 3 both.
  int32_t emphasis = 0;
  int32_t style_high = 0, style_low = 0;      // commands 26 and 25 (57 and 58 half width)
  int32_t colour_high = 0, colour_low = 0;    // commands 72 and 73 (88 and 89)
  bool link_external = false;
  uint8_t char_layout = 0;
  bool has_spacing = false;
  uint8_t spacing[2] = {0, 0};
  uint8_t line_spacing = 0;
  int32_t decoration = 0;
  // The field's width (1/7200 inch) that its text must fit, command 6;
  // 0 does not limit it.
  int32_t width = 0;
  // How the text is placed in that width (the layout's alignment bits:
  // 0x01 from the right ...), command 4.
  int32_t align = 0;
  int32_t cell_kind = 0;
  // A rectangle field (alignment bit 0x20): its 64-byte field layout
  // block, command 101 (options, line breaking, the rectangle's size, line
  // pitch and margins).
  bool has_layout_block = false;
  std::array<uint8_t, 64> layout_block{};
};

// The default character attributes every field's commands start with.
std::vector<uint8_t> default_attribute_commands(const FieldLook& look);
// The commands of a field whose value was prepared.
std::vector<uint8_t> field_commands(const FieldLook& look, const PreparedValue& value, const ValueState& state);
// The same commands put at the end of `out`.
void append_field_commands(std::vector<uint8_t>& out, const FieldLook& look, const PreparedValue& value,
                           const ValueState& state);

}  // namespace formengine
