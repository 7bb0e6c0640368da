// The second pass over a binary medium's body: an index entry and an item
// record per field and literal, in the tables the first pass sized, and
// the attribute records applied to the fields they name.
#include <cstdio>
#include <cstring>
#include <vector>

#include "forms/engine/form_model/binary_medium_codes.h"
#include "forms/engine/form_model/binary_medium_records.h"
#include "forms/engine/form_model/text_attributes.h"

namespace formengine::form_model {
namespace {

constexpr uint8_t kSelector[kItemTables] = {1, 2, 4, 8, 16, 0};

// A text of the image that consumers read up to its zero byte.
const char* terminated(const ParameterValue& v) {
  return v.length > 0 && std::memchr(v.bytes, 0, v.length) != nullptr ? reinterpret_cast<const char*>(v.bytes)
                                                                      : nullptr;
}

void text_defaults(PMedTextTail& text, uint8_t sub_kind) {
  text_tail_defaults(text);
  text.sub_kind = sub_kind;
}

uint16_t character_size(const ParameterSet& v) {
  switch (v.word(6)) {
    case 1: return 70;
    case 2: return 90;
    case 3: return 105;
    case 4: return 120;
    case 255: return v.word(6, 1);
    default: return 0;
  }
}

// A control heading or footing name: "CH" or "CF" with the level.
bool control_name(char* target, const char* prefix, uint16_t level) {
  if (level < 1 || level > 16) return false;
  char name[9];
  std::snprintf(name, sizeof name, "%s%-6u", prefix, static_cast<unsigned>(level));
  std::memcpy(target, name, 8);
  return true;
}

}  // namespace

PMedItem* BinaryFill::new_item(int table, const uint8_t* name, uint8_t kind, uint8_t selector) {
  PMedItem* item = nullptr;
  uint16_t record = 0;
  uint8_t item_class = kIndexItem;
  if (table == kItemTables) {
    if (drawings_used_ >= t_->drawing_count) return nullptr;
    record = drawings_used_++;
    item = drawing_at(t_, record);
    item_class = kIndexDrawing;
  } else {
    if (items_used_[table] >= t_->item_counts[table]) return nullptr;
    record = items_used_[table]++;
    item = item_at(t_, table, record);
  }
  if (index_used_ >= t_->index_count) return nullptr;
  PMedIndex& entry = t_->index[index_used_++];
  literal_slots_.push_back(false);
  std::memcpy(entry.name, name, 8);
  entry.item = record;
  entry.item_class = item_class;
  entry.selector = selector;
  PMedItemHead& h = item->head;
  h.kind = kind;
  h.count = 1;
  h.occurrences[0] = -1;
  h.pitch = kDefaultPitch;
  h.name_address = reinterpret_cast<const char*>(name);
  std::memcpy(h.name, name, 6);
  return item;
}

int32_t BinaryFill::field(const uint8_t* name, const ParameterSet& v) {
  const uint16_t type = v.word(2, 0);
  const uint32_t length = v.word(2, 1) * (type == 2 ? 2u : 1u);
  if (bodies_form() && v.word(14) == kLeftOutOfTheMedium) {
    // Its bytes stay in the record; it has no entry, and what places it
    // places nothing.
    left_out_.emplace_back();
    std::memcpy(left_out_.back().data(), name, 8);
    data_offset_ += length;
    return 0;
  }
  PMedItem* item = nullptr;
  switch (type) {
    case 8: case 9: case 13:
      item = new_item(kItemTables, name, kItemDrawing, 0);
      if (item == nullptr) return kBadRecord;
      binary_drawing_tail(t_, item->drawing, type == 8 ? 1 : type == 13 ? 2 : 3, v);
      break;
    case 10: item = new_item(kTableSelector8, name, kItemSelector8, kSelector[kTableSelector8]); break;
    case 11: item = new_item(kTableSelector16, name, kItemSelector16, kSelector[kTableSelector16]); break;
    case 12: data_offset_ += length; return 0;
    default: {
      item = new_item(kTableSelector0, name, kItemText, 0);
      if (item == nullptr) return kBadRecord;
      const bool numeric = type >= 4 && type <= 7;
      text_defaults(item->text, type == 2 ? 3 : type == 3 ? 4 : numeric ? 1 : 2);
      if (numeric) item->text.attr_word118 &= static_cast<uint16_t>(~0x1000);
      if (type == 5 || type == 7) item->text.attr117 = static_cast<uint8_t>(v.word(2, 2));
      break;
    }
  }
  if (item == nullptr) return kBadRecord;
  if (bodies_form() && v.word(14) == 1) {
    // Repeated in every body: the first body's entry takes number 001.
    PMedIndex& entry = t_->index[index_used_ - 1];
    const int place = body_number_place(entry.name);
    if (place < 0) return kNoBodyNumber;
    first_body_name(entry.name, place);
    entry.flags |= 2;
  }
  PMedItemHead& h = item->head;
  h.length = static_cast<uint16_t>(length);
  h.data_offset = h.base_offset = data_offset_;
  h.sequence = h.first_occurrence = sequence_++;
  if (v.has(1)) {
    h.program_name = terminated(v.values[1]);
    if (h.program_name == nullptr) return kBadRecord;
  }
  if (v.has(3)) {
    const uint16_t usage = v.word(3);
    h.flags = static_cast<uint8_t>(usage == 1 ? h.flags | 0x08 : usage == 3 ? (h.flags | 0x02) & ~0x08 : h.flags & ~0x08);
  }
  if (v.has(9)) h.count = v.word(9);
  if (v.has(11)) {
    h.binary_flags = v.word(11, 0) == 2 ? 32 : 16;
    h.binary_values[0] = v.word(11, 1);
    if (v.word(11, 2) != 0) {
      h.binary_values[1] = v.word(11, 2);
      h.binary_flags |= 1;
    }
  }
  if (v.has(12)) h.binary_values[2] = v.word(12);
  if (v.has(13)) h.binary_values[3] = v.word(13);
  if (v.has(4) && t_->initial_data != nullptr && data_offset_ + length <= t_->constants->initial_size) {
    uint8_t* target = t_->initial_data + data_offset_;
    const ParameterValue& value = v.values[4];
    switch (value.words[0]) {
      case 1: std::memset(target, ' ', length); break;
      case 2: std::memset(target, '0', length); break;
      case 4: {
        // A literal of no bytes has none to copy (and no bytes pointer).
        const uint32_t own = value.length > 0 ? value.length - 1 : 0;
        const uint32_t copied = own < length ? own : length;
        if (copied > 0) std::memcpy(target, value.bytes, copied);
        break;
      }
      default: break;  // the area's blank fill
    }
    h.initial_value = target;
  }
  data_offset_ += length;
  return 0;
}

int32_t BinaryFill::literal(const uint8_t* name, const ParameterSet& v) {
  PMedItem* item = new_item(kTableSelector0, name, kItemText, 0);
  if (item == nullptr) return kBadRecord;
  literal_slots_.back() = true;
  text_defaults(item->text, 0x12);
  if (v.has(2) && v.values[2].length > 0) {
    const ParameterValue& text = v.values[2];
    const uint32_t length = text.length - 1;
    if (t_->literal_used + length + 1 > t_->literal_size) return kBadRecord;
    char* target = t_->literals + t_->literal_used;
    std::memcpy(target, text.bytes, length);
    target[length] = '\0';
    t_->literal_used += length + 1;
    item->head.length = static_cast<uint16_t>(length);
    item->text.literal_text = target;
  }
  if (v.has(3) && v.word(3) >= 1 && v.word(3) <= 3) {
    item->text.sub_kind = static_cast<uint8_t>((item->text.sub_kind & 0x10) | (4 + v.word(3)));
    item->text.attr_word118 &= static_cast<uint16_t>(~0x1000);
  }
  if (v.has(4))
    item->text.attr_word118 = static_cast<uint16_t>(v.word(4) == 1 ? item->text.attr_word118 | 0x8000
                                                                  : item->text.attr_word118 & ~0x8000);
  return 0;
}

int32_t BinaryFill::attributes(const uint8_t* name, const ParameterSet& v) {
  PMedIndex* entry = find_field(name);
  if (entry == nullptr) {
    for (const auto& out : left_out_)
      if (std::memcmp(out.data(), name, 8) == 0) return 0;
    return kUnknownField;
  }
  // A field placed before is placed again only in forms that repeat
  // fields (form kind bit 6): as a copy of its own.
  if ((entry->flags & 1) != 0) {
    if ((t_->constants->form_kind & 0x40) == 0 || entry->item_class != kIndexItem) return 0;
    const int table = table_of_selector(entry->selector);
    // Records of a table are as long as its stride, not a whole PMedItem.
    const size_t stride = item_record_size(table);
    std::vector<uint8_t> original(stride);
    std::memcpy(original.data(), indexed_item(t_, *entry), stride);
    const PMedIndex copy = *entry;
    if (grow_table(t_, -1) != 0 || grow_table(t_, table) != 0) return kNoMemory;
    entry = &t_->index[index_used_++];
    literal_slots_.push_back(false);
    *entry = copy;
    entry->flags = 0;
    entry->item = items_used_[table]++;
    std::memcpy(item_at(t_, table, entry->item), original.data(), stride);
  }
  PMedItem* item = indexed_item(t_, *entry);
  PMedItemHead& h = item->head;
  const bool text = h.kind == kItemText;
  if (v.has(1)) {
    h.program_name = terminated(v.values[1]);
    if (h.program_name == nullptr) return kBadRecord;
  }
  if (v.has(2)) {
    h.line = static_cast<int16_t>(v.word(2, 0));
    h.column = static_cast<int16_t>(v.word(2, 1));
    h.given_position1 = h.column;
    h.given_position2 = h.line;
    if (h.kind == kItemDrawing) {
      const int32_t given[2] = {h.line, h.column};
      std::memcpy(item->large + 16, given, sizeof given);
    }
  }
  if (text) {
    const uint16_t size = character_size(v);
    item->text.size = item->text.size1 = item->text.size2 = size;
    item->text.pitch1 = static_cast<uint16_t>(v.has(7) ? pitch_code(v.word(7, 0), v.word(7, 1)) : 0);
    item->text.pitch2 = static_cast<uint16_t>(v.has(68) ? pitch_code(v.word(68, 0), v.word(68, 1)) : 0);
    item->text.pitch3 = static_cast<uint16_t>(v.has(69) ? pitch_code(v.word(69, 0), v.word(69, 1)) : 0);
    item->text.colour = v.has(58) ? item_colour(0, v.word(58, 0), v.word(58, 1)) : 0;
    if (v.has(57)) {
      const uint16_t m = v.word(57);
      item->text.attr113 = static_cast<uint8_t>(m == 1 || m == 2 || m == 3 || m == 5 ? m : 0);
    }
    item->text.proportional = v.has(83) && v.word(83) != 2 ? 1 : 0;
    item->text.attr136 = static_cast<uint8_t>(v.word(84) == 1 || v.word(84) == 2 ? v.word(84) : 0);
    item->text.value138 = item->text.value164 = v.word(52);
    item->text.value140 = v.word(53);
  }
  if (text) more_text_attributes(t_, item, v);
  more_item_attributes(item, v);
  if (text && v.has(22) && (item->text.sub_kind == 1 || item->text.sub_kind == 2))
    item->text.attr_word118 = static_cast<uint16_t>(v.word(22) == 2 ? item->text.attr_word118 | 0x100
                                                                    : item->text.attr_word118 & ~0x100);
  h.flags = static_cast<uint8_t>(v.word(56) == 1 ? h.flags | 1 : h.flags & ~1);
  if (v.has(61) && !control_name(h.control_heading, "CH", v.word(61))) return kBadControlLevel;
  if (v.has(62) && !control_name(h.control_footing, "CF", v.word(62))) return kBadControlLevel;
  if (v.has(61) || v.has(62)) h.flags |= 0x20;
  h.width = (v.has(65) ? v.word(65) : h.length) * 10;
  if ((t_->constants->print_code & 1) == 0) {
    if (v.has(85)) h.data_offset = v.values[85].value32;
    else if (v.has(66)) h.data_offset = v.word(66);
  }
  entry->position_key = position_key(h);
  entry->flags |= 1;
  const auto slot = static_cast<uint16_t>(entry - t_->index);
  // Inside the body group, the fields are copied for every further body.
  if (group_ != nullptr && group_ == body_group_ && bodies_form() && !literal_slots_[slot])
    return copy_for_bodies(slot);
  copy_into_group(*entry);
  return 0;
}

int32_t BinaryFill::record(uint8_t kind, const uint8_t* fixed, uint32_t length, const ParameterSet& v,
                           const ImageCursor& after) {
  switch (kind) {
    case 11: return length < 8 ? kBadRecord : field(fixed, v);
    case 14: return length < 8 ? kBadRecord : literal(fixed, v);
    case 30: return length < 8 ? kBadRecord : attributes(fixed, v);
    case 20: return group(v, after);
    case 22: return program_item(v);
    case 40: return figure(v);
    case 21: case 50: case 51: case 100: end_group(); return 0;
    default: return 0;
  }
}

}  // namespace formengine::form_model
