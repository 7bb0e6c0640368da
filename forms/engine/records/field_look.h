// What a text field's item says about how its characters look: bold,
// italic and the underline kind of its style and emphasis bytes, and the
// colours of its characters.
#pragma once

#include "forms/engine/editing/field_editor.h"
#include "forms/engine/form_model/medium_model.h"

namespace formengine {

// Bits of a style byte (item byte 137, 163 for the second set): 0x01 plain,
// 0x02 bold, 0x08 and 0x04 the first and second underline kind (both: the
// third); of an emphasis byte (124, 162): 0x40 italic.
inline constexpr uint8_t kStylePlain = 0x01;
inline constexpr uint8_t kStyleBoldBit = 0x02;
inline constexpr uint8_t kStyleUnderlineFirst = 0x08;
inline constexpr uint8_t kStyleUnderlineSecond = 0x04;
inline constexpr uint8_t kStyleUnderlineBits = kStyleUnderlineFirst | kStyleUnderlineSecond;
inline constexpr uint8_t kEmphasisItalicBit = 0x40;

// The look of one width class from its style and emphasis bytes; with
// `keep_underline` false (record control decides the lines) no underline.
struct ClassLook {
  bool bold = false;
  bool italic = false;
  uint8_t underline = kUnderlineNone;
};
// Bold and italic from the style and emphasis bytes, the underline kind when it is kept.
ClassLook class_look(uint8_t style, uint8_t emphasis, bool keep_underline);

// Sets the look's bold, italic and underline kinds of both width classes
// and the emphasis kind the field sends (1 italic, 2 bold, 3 both).
void set_field_style(const Zelct* s, const form_model::PMedItem& item, FieldLook& look);

// Sets the editor's colours: the field's own colour word, and for a
// numeric field whose sign colour word is given that colour for negative
// values (the own colour for the others).
void set_field_colours(const form_model::PMedTextTail& t, FieldEditorInput& in);

}  // namespace formengine
