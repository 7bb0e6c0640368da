#include "forms/engine/records/field_input.h"

#include <algorithm>

#include "forms/engine/conversion/record_conversion.h"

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
// Attribute byte 136: 2 lays the field out vertically.
constexpr uint8_t kVerticalLayout = 2;

std::string_view record_bytes(const Zelct* s, const media::PMedItemHead& h) {
  const auto* data = static_cast<const char*>(s->data);
  const uint32_t length = s->record_length;
  if (data == nullptr || h.data_offset >= length) return {};
  return {data + h.data_offset, std::min<uint32_t>(h.length, length - h.data_offset)};
}

}  // namespace

FieldEditorInput editor_input(const Zelct* s, const media::PMedItem& item) {
  FieldEditorInput in;
  const media::PMedTextTail& t = item.text;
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
  CharAttributeSource chars;
  chars.kind = in.field.kind;
  chars.session_kind = s->code_type;
  const uint16_t pitch = static_cast<uint16_t>(std::clamp(item.head.pitch, 0, 0xFFFF));
  chars.item_half_pitch = pitch;
  chars.item_full_pitch = static_cast<uint16_t>(pitch * 2);
  chars.item_full_size = chars.item_half_size = t.size;
  in.look.chars = char_attributes(chars);
  in.look.col_pitch = s->records.col_pitch != 0 ? s->records.col_pitch : 720;
  in.field_width = static_cast<uint32_t>(std::max(item.head.width, 0));
  in.pitch = pitch;
  return in;
}

std::string_view initial_value_of(const Zelct* s, const media::PMedItemHead& head) {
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
