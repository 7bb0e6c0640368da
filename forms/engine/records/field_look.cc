#include "forms/engine/records/field_look.h"

#include <algorithm>

#include "forms/engine/command_stream/stream_writer.h"
#include "forms/engine/print_info_table.h"
#include "forms/engine/session/printer_keys.h"

namespace formengine {
namespace {

constexpr uint8_t kLiteralKind = 0x10;

// Emphasis kinds of the field (the command stream's emphasis bits).
constexpr int32_t kEmphasisKindItalic = 1;
constexpr int32_t kEmphasisKindBold = 2;

// "RECCNTLPRIOR" "Y": record control decides a field's lines.
bool record_control_first(const Zelct* s) {
  const PrintInfTbl* info = s->printer_info;
  return info != nullptr && info->codes[printerinfo_index::kReccntlprior] == 1;
}

// The colour number a colour word gives; 0 (the default colour, nothing
// sent) when it gives none.
int32_t colour_of(uint16_t word) { return std::max(Zqccm_ColourNumber(word), 0); }

}  // namespace

ClassLook class_look(uint8_t style, uint8_t emphasis, bool keep_underline) {
  ClassLook look;
  look.bold = (style & kStyleBoldBit) != 0;
  look.italic = (emphasis & kEmphasisItalicBit) != 0;
  if (keep_underline) {
    const bool first = (style & kStyleUnderlineFirst) != 0, second = (style & kStyleUnderlineSecond) != 0;
    look.underline = first && second ? kUnderlineBold : first ? kUnderlineSingle : second ? kUnderlineDouble
                                                                                   : kUnderlineNone;
  }
  return look;
}

void set_field_style(const Zelct* s, const form_model::PMedItem& item, FieldLook& look) {
  const form_model::PMedTextTail& t = item.text;
  const bool constant = (t.sub_kind & kLiteralKind) != 0;
  const bool keep_underline = constant || !record_control_first(s);
  const ClassLook full = class_look(t.attr137, t.attr124, keep_underline);
  const ClassLook half = class_look(t.attr163, t.attr162, keep_underline);
  look.bold = full.bold;
  look.underline = full.underline;
  look.half_underline = half.underline;
  // One emphasis serves both classes: the half-width set's for a field of
  // half-width characters only, else the full-width set's.
  const ClassLook& shown = look.chars.char_class == kClassHalfOnly ? half : full;
  look.emphasis = (shown.bold ? kEmphasisKindBold : 0) | (shown.italic ? kEmphasisKindItalic : 0);
}

void set_field_colours(const form_model::PMedTextTail& t, FieldEditorInput& in) {
  in.session_colour = in.positive_colour = colour_of(t.colour);
  if (in.field.kind == kFieldNumeric && (t.colour2 & form_model::kColourGiven) != 0) {
    in.sign_colour = true;
    in.negative_colour = colour_of(t.colour2);
  }
}

}  // namespace formengine
