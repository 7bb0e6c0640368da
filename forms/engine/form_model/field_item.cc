// One item of the field list as an item record and its index entry: the
// common head from the item entry, and for text fields and literals their
// character size, pitch, colour and literal text.
#include <cstring>
#include <optional>

#include "forms/engine/form_model/definition_conversion.h"
#include "forms/engine/form_model/field_items.h"
#include "forms/engine/form_model/text_attributes.h"

namespace formengine::form_model {
namespace {

bool bit(uint32_t value, int n) { return ((value >> n) & 1) != 0; }

void size_and_pitch(PMedItem* item, const AttributeRecord& record, uint8_t level) {
  PMedTextTail& text = item->text;
  const CharacterSize size = character_size(record, 0, level);
  text.size = text.size1 = size.size;
  text.pitch1 = static_cast<uint16_t>(size.pitch);
  if (size.custom) text.word160 |= kTextCustomPitch;
  if (size.proportional) text.proportional = 1;
  // Doubled and halved characters widen and narrow the pitch; a field of
  // lines and columns keeps its extent by the opposite change of its width.
  if ((record.d.h8(56) & 0x20) == 0) {
    if (size.doubling > 0) item->head.width /= 2;
    if (size.doubling < 0) item->head.width *= 2;
  }
}

// The offset of the data record the item entry's word 1 refers to. A
// type-14 item of a class-0 definition of the long layout (level bit 7)
// keeps that reference in its own record at 20 instead, which is the one
// formdefs' reading keeps up to date.
std::optional<uint32_t> item_data(const DefinitionView& d, const FieldEntry& e) {
  const bool own = (e.type & 0x0F) == 14 && d.h8(9) == 0 && (d.h8(13) & 0x80) != 0 && e.attribute_length >= 22;
  return data_record(d, own ? d.u16(e.attributes + 20) : d.u16(e.item + 2));
}

// A literal's text is that data record.
const uint8_t* literal_text(const DefinitionView& d, const FieldEntry& e, uint32_t length) {
  auto data = item_data(d, e);
  return data ? d.at(*data, length) : nullptr;
}

// The initial value: the header's base at 336 plus the data's value at 6,
// when the data reference has bit 15 and the data's byte 2 bit 7.
const uint8_t* initial_value(const DefinitionView& d, const FieldEntry& e, uint32_t length) {
  auto data = item_data(d, e);
  auto base = d.section(336);
  if (!data || !base || (d.u16(e.item + 2) & 0x8000) == 0 || !d.has(*data, 8) || (d.u8(*data + 2) & 0x80) == 0)
    return nullptr;
  return d.at(*base + d.u16(*data + 6), length > 0 ? length : 1);
}

// The extension entry of an item whose data carries the extension bit.
void extension_entry(PMACSTBL* t, PMedItem* item, const DefinitionView& d, uint32_t data) {
  if (t->extensions_used >= t->extension_count) return;
  PMedExtension& x = t->extensions[t->extensions_used++];
  uint8_t b16 = d.u8(data + 16), b17 = d.u8(data + 17);
  x.flags0 = b16 & 0xAF;
  x.flags1 = static_cast<uint8_t>((b17 & 0xC0) | ((b17 & 0x1E) << 1));
  static constexpr uint32_t kValues[7] = {20, 22, 32, 24, 26, 28, 30};
  for (int i = 0; i < 7; ++i) x.values[i] = d.u16(data + kValues[i]) * kUnitsPerTwip;
  item->text.extension = &x;
}

// Selector-8 items (kind 7): the code of data byte 0, its flags, and the
// three values of its size words.
void selector8_tail(uint8_t* tail, const DefinitionView& d, uint32_t data) {
  const uint8_t code = d.u8(data), b4 = d.u8(data + 4);
  tail[0] = code >= 0xB2 && code <= 0xB6 ? static_cast<uint8_t>(178 + (code - 0xB2)) : 177;
  tail[1] = static_cast<uint8_t>(b4 & 3);
  if ((code == 0xB2 || code == 0xB3) && bit(b4, 2)) tail[1] |= 4;
  const int32_t step = d.u16(data + 2) >> 12;
  // The session's code information does not ask for the short form, so
  // step 9 gives 70.
  put_tail32(tail, 116, step == 0 ? 90 : step == 9 ? 70 : step * 15);
  put_tail32(tail, 120, d.u8(data + 5) * kUnitsPerTwip);
  put_tail32(tail, 124, d.u8(data + 2) * 72);
}

// Selector-16 items (kind 8): the type code, its flag bits, the value at 8
// for the types that carry one, the two extents, and the type-specific
// bytes from the data's byte 10 to the end of its structured text (12
// bytes, or 16 and 24 bytes when its first byte says so).
void selector16_tail(PMedItem* item, const DefinitionView& d, const FieldEntry& e) {
  auto data = item_data(d, e);
  if (!data || !d.has(*data, 10)) return;
  PMedSelector16Tail& tail = item->selector16;
  const uint8_t type = d.u8(*data), f = d.u8(*data + 1);
  const bool kept = (type >= 2 && type <= 11) || type == 194 || type == 195 || type == 197 || type == 198 ||
                    (type >= 209 && type <= 220);
  tail.code = kept ? type : 1;
  uint8_t flags = static_cast<uint8_t>(f & 7);
  if (bit(f, 4)) flags |= 0x10;
  if (bit(f, 5)) flags |= 0x08;
  if (bit(f, 7)) flags |= 0x80;
  tail.flags = flags;
  tail.rotation = d.u8(*data + 7) & 3;
  const bool value = type == 7 || type == 8 || type == 195 || type == 197 || (type == 194 && bit(f, 7));
  if (value) tail.attached_field = d.u16(*data + 8);
  const int32_t unit = (d.h8(56) & 0x20) != 0 ? kUnitsPerTwip : 10;
  // The devices read the extent at 116 as the symbol's height and the one
  // at 120 as its width.
  tail.height = d.u16(*data + 2) * unit;
  tail.width = d.u16(*data + 4) * unit;
  const uint32_t size = type == 16 ? 16 : type == 24 ? 24 : 12;
  for (uint32_t i = 0; 10 + i < size && i < kSelector16TypeBytes; ++i)
    if (d.has(*data + 10 + i, 1)) tail.type_bytes[i] = d.u8(*data + 10 + i);
  if (type == 9) {
    if (tail.type_bytes[0] == 0) tail.type_bytes[0] = 'M';
    if (tail.type_bytes[1] == 0) tail.type_bytes[1] = ']';
  }
}

// Tails of the small selector tables that the data record fills.
void small_tail(PMedItem* item, const DefinitionView& d, const FieldEntry& e) {
  uint8_t* tail = item->small;
  if (item->head.kind == kItemSelector1) {
    if ((e.type & 0x0F) == 9) tail[0] = 1;
    if ((d.h8(56) & 0x40) != 0) tail[3] = 1;
    return;
  }
  auto data = item_data(d, e);
  if (item->head.kind == kItemSelector8 && data && d.has(*data, 6)) {
    selector8_tail(tail, d, *data);
    return;
  }
  if (item->head.kind != kItemSelector4 || !data || !d.has(*data, 4)) return;
  uint8_t b1 = d.u8(*data + 1);
  tail[0] = static_cast<uint8_t>((b1 & 0xC0) | ((b1 & 0x3F) == 4 ? 4 : 0) | (b1 & 1));
  int32_t value = d.u16(*data + 2) * 60;
  std::memcpy(&tail[4], &value, 4);
}

int32_t text_attributes(PMACSTBL* t, PMedItem* item, const DefinitionView& d, const FieldEntry& e,
                        const ItemChoice& choice, const ConversionSession& s) {
  PMedTextTail& text = item->text;
  text_tail_defaults(text);
  text.sub_kind = static_cast<uint8_t>(choice.sub_kind | (choice.literal ? 0x10 : 0));
  const uint8_t level = t->constants->level;
  AttributeRecord record{d, e.attributes, e.attribute_length};
  size_and_pitch(item, record, level);
  first_attribute_set(text, record, e.type, level, s);
  if (choice.literal) literal_overflow(text, record, level);
  // The second attribute set: read from the record where it has one, else
  // a copy of the first. The double-byte pitch (134) and the values at 164
  // and 184 are copies either way.
  text.pitch3 = text.pitch1;
  text.value164 = text.value138;
  text.value184 = text.value182;
  if (has_second_set(e.type, e.attribute_length)) {
    second_attribute_set(text, record, level);
  } else {
    text.word160 = static_cast<uint16_t>(text.word160 | text.attr_word120);
    text.attr162 = text.attr124;
    text.attr163 = text.attr137;
    text.font_number2 = text.font_number1;
    text.scale2_h = text.scale_h;
    text.scale2_v = text.scale_v;
    text.size2 = text.size;
    text.pitch2 = text.pitch1;
  }
  after_second_set(text, record);
  text_mode(text, record, s.code_kind == 16);
  text.member = PMedGroupMember{};
  if (auto data = data_record(d, d.u16(e.item + 2)); data && (d.u16(e.item + 2) & 0x8000) != 0 && d.has(*data, 1) &&
                                                     d.has(*data, d.u8(*data)))
    group_member(text, AttributeRecord{d, *data, d.u8(*data)});
  if (choice.literal && item->head.length > 0 && t->literals != nullptr) {
    const uint8_t* value = literal_text(d, e, item->head.length);
    char* target = t->literals + t->literal_used;
    if (value != nullptr && t->literal_used + item->head.length + 1u <= t->literal_size) {
      std::memcpy(target, value, item->head.length);
      target[item->head.length] = '\0';
      t->literal_used += item->head.length + 1u;
      text.literal_text = target;
    }
  }
  return linked_texts(t, item, d, e);
}

}  // namespace

int32_t convert_field_item(PMACSTBL* t, const DefinitionView& d, const FieldEntry& e, const ItemChoice& choice,
                           uint16_t record, PMedIndex* index, const ConversionSession& s) {
  PMedItem* item = item_at(t, choice.table, record);
  PMedItemHead& h = item->head;
  h.kind = choice.kind;
  h.count = 1;
  h.occurrences[0] = -1;
  h.pitch = kDefaultPitch;
  auto word = [&](int n) { return d.u16(e.item + 2 * n); };
  h.length = word(5);
  h.data_offset = word(6);
  h.sequence = word(7);
  if ((d.h8(56) & 0x20) != 0) {
    bool plain = (e.type & 0x0F) != 14 && !extension_data(d, e);
    h.line = word(2) * kUnitsPerTwip + (plain ? 4 : 0);
    h.column = word(3) * kUnitsPerTwip;
    h.width = word(4) * kUnitsPerTwip;
    h.given_position1 = word(2) * kUnitsPerTwip;
    h.given_position2 = word(3) * kUnitsPerTwip;
  } else {
    h.line = (word(2) + 1) * 10;
    h.column = (word(3) + 1) * 10;
    h.width = word(4) * 10;
    h.given_position1 = h.column;
    h.given_position2 = h.line;
  }
  std::memcpy(h.name, e.name, 6);
  h.name_address = reinterpret_cast<const char*>(e.name);
  uint8_t flags3 = d.u8(e.attributes + 3);
  h.flags = static_cast<uint8_t>((bit(flags3, 6) ? 1 : 0) | (bit(flags3, 2) ? 0x40 : 0) | (bit(flags3, 1) ? 0x80 : 0));
  if (e.type >= 0x10 && e.type <= 0x1F) h.flags |= 0x08;
  if (e.type >= 0x30 && e.type <= 0x3F) h.flags |= 0x10;
  if (e.type >= 0xF0) h.flags |= 0x02;
  if (choice.kind == kItemLayout) h.flags |= 0x02;
  h.initial_value = initial_value(d, e, h.length);
  if (choice.kind == kItemText && text_attributes(t, item, d, e, choice, s) != 0) return -1;
  if (choice.table <= kTableSelector8) small_tail(item, d, e);
  if (choice.table == kTableSelector16) selector16_tail(item, d, e);
  if (choice.table == kTableSelector0)
    if (auto data = extension_data(d, e)) extension_entry(t, item, d, *data);
  static constexpr uint8_t kSelector[kItemTables] = {1, 2, 4, 8, 16, 0};
  set_index_entry(index, e.name, record, kIndexItem, kSelector[choice.table]);
  return 0;
}

}  // namespace formengine::form_model
