#include "forms/engine/records/field_input.h"

#include <algorithm>
#include <cstring>

#include "forms/engine/conversion/record_conversion.h"
#include "forms/engine/layout/char_field.h"
#include "forms/engine/records/field_look.h"

namespace formengine {
namespace {

constexpr uint8_t kLiteral = 0x10;
// Attribute byte 113: the trim mode in the low nibble, bit 7 not printed;
// byte 123 bit 0 blank when zero; byte 179 a hidden field; byte 181 bit 1
// keeps leading blanks.
constexpr uint8_t kTrimBits = 0x0F;
constexpr uint8_t kNotPrinted = 0x80;
constexpr uint8_t kBlankWhenZero = 0x01;
constexpr uint8_t kKeepLeadingBlanks = 0x02;
constexpr uint8_t kFillFlags = 0x18;
constexpr uint8_t kPictureField = 0x80;

// Edit flags that use the field's special character (item byte 208) as
// the separator of their digit layout rather than as its decimal point.
constexpr uint16_t kLayoutFlags = kEditGroup | kEditLayout224 | kEditLayout422 | kEditLayout222;

// A character of the form or the item as the one byte numeric editing
// works in: UCS-2 characters of a Unicode session count when they are
// one byte wide; 0 for none.
char edit_byte(uint16_t c) { return c != 0 && c <= 0xFF ? static_cast<char>(c) : '\0'; }

// The white and black up-pointing triangles of the minus options 1 and 2
// in EUC.
constexpr const char* kEucMinusMarks[2] = {"\xA2\xA4", "\xA2\xA5"};

// The edit attributes of a numeric field: its edit flags (word 118), its
// decimal places (byte 117), its currency sign (212), its special
// character (208: the separator of a digit layout, else its own decimal
// point) and its minus option (197) with its minus text (200); the form's
// decimal point and digit separator otherwise. A session of UCS-2 data
// edits its numbers as bytes: its minus marks are left to the sign.
NumericEdit numeric_attributes(const Zelct* s, const form_model::PMedTextTail& t) {
  NumericEdit edit;
  edit.flags = t.attr_word118;
  edit.decimals = t.attr117;
  const auto* form = static_cast<const form_model::PMedConst*>(s->current_form);
  if (form != nullptr) {
    if (const char c = edit_byte(form->decimal_point)) edit.decimal_char = c;
    if (const char c = edit_byte(form->separator)) edit.thousands_char = c;
  }
  if (const char own = edit_byte(t.decimal_point)) {
    if ((edit.flags & kLayoutFlags) != 0) edit.layout_separator = own;
    else edit.decimal_char = own;
  }
  if (const char sign = edit_byte(t.currency)) edit.currency.assign(1, sign);
  if (s->code_type != kKindUnicode && (t.text_mode == 1 || t.text_mode == 2 || t.text_mode == 255)) {
    edit.minus_option = t.text_mode;
    edit.minus_text.assign(t.text, strnlen(t.text, sizeof t.text));
    if (is_euc_kind(s->code_type))
      for (int i = 0; i < 2; ++i) edit.minus_marks[i] = kEucMinusMarks[i];
  }
  return edit;
}

// Attribute byte 136: 2 lays the field out vertically.
constexpr uint8_t kVerticalLayout = 2;

std::string_view record_bytes(const Zelct* s, const form_model::PMedItemHead& h) {
  const auto* data = static_cast<const char*>(s->data);
  const uint32_t length = s->record_length;
  if (data == nullptr || h.data_offset >= length) return {};
  return {data + h.data_offset, std::min<uint32_t>(h.length, length - h.data_offset)};
}

}  // namespace

FieldEditorInput editor_input(const Zelct* s, const form_model::PMedItem& item) {
  FieldEditorInput in;
  const form_model::PMedTextTail& t = item.text;
  const uint8_t kind = static_cast<uint8_t>(t.sub_kind & 0x0F);
  in.field.kind = kind >= kFieldNumeric && kind <= kFieldNumbering ? kind : static_cast<uint8_t>(kFieldCharacter);
  in.field.constant = (t.sub_kind & kLiteral) != 0;
  if (in.field.constant && t.literal_text != nullptr) in.field.item_text = t.literal_text;
  else in.field.data = record_bytes(s, item.head);
  in.field.session_kind = s->code_type;
  in.field.initial_value = initial_value_of(s, item.head);
  in.field.initial_mode = !in.field.initial_value.empty();
  in.field.trim_mode = static_cast<uint8_t>(t.attr113 & kTrimBits);
  in.field.keep_leading_blanks = (t.attr181 & kKeepLeadingBlanks) != 0;
  in.field.blank_when_zero = (t.attr123 & kBlankWhenZero) != 0;
  if (in.field.kind == kFieldNumeric) {
    in.field.numeric = numeric_attributes(s, t);
    // A picture field (byte 114 bit 7) edits its date by the definition's
    // picture text; in a session of UCS-2 data the picture, in the
    // session's code, would not match the digits, and the field prints as
    // a number.
    if ((t.attr114 & kPictureField) != 0 && t.definition_text != nullptr && t.definition_text_length != 0 &&
        s->code_type != kKindUnicode) {
      in.field.date_picture = true;
      in.field.item_text = {static_cast<const char*>(t.definition_text), t.definition_text_length};
    }
    in.field.ebcdic = s->ebcdic != 0;
    if (s->code_type == kKindUnicode) in.field.ucs2_data = s->ucs2_little_endian == 1 ? 1 : 2;
  }
  in.no_print = (t.attr113 & kNotPrinted) != 0;
  // Flag bits 3 and 4 of the item give it a fill character (byte 216),
  // one byte in a session of single- and double-byte text.
  if ((item.head.flags & kFillFlags) != 0 && s->code_type != kKindUnicode && t.fill != 0 && t.fill <= 0xFF) {
    in.fill_mode = true;
    in.fill_char = static_cast<char>(t.fill);
  }
  in.hidden = t.attr179 != 0;
  in.look.kind = in.field.kind;
  in.look.device_type = s->prinf->device_type;
  in.look.ucs2_session = s->code_type == kKindUnicode;
  in.look.vertical = t.attr136 == kVerticalLayout;
  // The field turns by its item's quarter turns; the commands give it in
  // degrees.
  in.look.rotation = form_model::quarter_turns(t) * 90;
  CharAttributeSource chars;
  chars.kind = in.field.kind;
  chars.session_kind = s->code_type;
  chars.numeric_text = in.field.date_picture || (in.field.numeric.flags & kEditCurrency) != 0;
  const uint16_t pitch = static_cast<uint16_t>(std::clamp(item.head.pitch, 0, 0xFFFF));
  // The item's one pitch is that of a half-width character; the character
  // attributes make the full-width pitch twice it.
  chars.item_half_pitch = pitch;
  chars.item_full_pitch = pitch;
  chars.item_full_size = chars.item_half_size = t.size;
  in.look.chars = char_attributes(chars);
  in.look.col_pitch = s->records.col_pitch != 0 ? s->records.col_pitch : 720;
  set_field_style(s, item, in.look);
  set_field_colours(t, in);
  in.field_width = static_cast<uint32_t>(std::max(item.head.width, 0));
  // The text is laid out in the item's width; an edited number stands
  // at the field's right edge and keeps its last digits when too long.
  in.look.width = static_cast<int32_t>(in.field_width);
  if (in.field.kind == kFieldNumeric) in.look.align = kAlignRight;
  // An item with an extension entry is a rectangle field: its text is
  // broken into lines inside the entry's rectangle.
  if (const auto* x = static_cast<const form_model::PMedExtension*>(t.extension); x != nullptr) {
    in.look.align |= kAlignRectangle;
    in.look.has_layout_block = true;
    static_assert(sizeof *x == sizeof in.look.layout_block);
    std::memcpy(in.look.layout_block.data(), x, sizeof *x);
  }
  in.pitch = pitch;
  return in;
}

std::string_view initial_value_of(const Zelct* s, const form_model::PMedItemHead& head) {
  if (head.initial_value == nullptr || s->read_suppressed != 0) return {};
  return {reinterpret_cast<const char*>(head.initial_value), head.length};
}

ValueState value_state(const Zelct* s) {
  ValueState state;
  state.numbering = s->numbering != 0 ? s->numbering : 1;
  // A numbering field of this write took the number before the counter
  // moved on: the write's other numbering fields print that number too.
  state.numbering_used = s->records.numbering_used != 0;
  if (state.numbering_used) state.numbering_value = state.numbering - 1;
  state.date.year = s->job_date.year;
  state.date.month = s->job_date.month;
  state.date.day = s->job_date.day;
  state.hour = s->job_date.hour;
  state.minute = s->job_date.minute;
  state.second = s->job_date.second;
  return state;
}

}  // namespace formengine
