#include "forms/engine/records/field_input.h"

#include <algorithm>

#include "forms/engine/conversion/record_conversion.h"

namespace formengine {
namespace {

constexpr uint8_t kLiteral = 0x10;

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
  in.look.kind = in.field.kind;
  in.look.device_type = s->prinf->device_type;
  in.look.ucs2_session = s->code_type == kKindUnicode;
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

ValueState value_state(const Zelct* s) {
  ValueState state;
  state.numbering = s->numbering != 0 ? s->numbering : 1;
  state.date.year = s->job_date.year;
  state.date.month = s->job_date.month;
  state.date.day = s->job_date.day;
  state.hour = s->job_date.hour;
  state.minute = s->job_date.minute;
  state.second = s->job_date.second;
  return state;
}

}  // namespace formengine
