// The attribute parameters of binary medium records that set bits and
// values without further rules: a field's editing, decoration and code
// settings (record kind 30) and the page attributes' fonts, lists, dash
// values and body grid (record kind 4).
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "forms/engine/form_model/binary_medium_records.h"

namespace formengine::form_model {
namespace {

// A marker value and not an address, so it may be compared but not read through. It stays distinct
// from null, which the text attributes store when the id is absent altogether.
const void* kStandardFace = reinterpret_cast<const void*>(-1);

// A face given by name (code 255), else the standard face. A name that
// does not end within its value stays the standard face.
const void* face(const ParameterSet& v, int id) {
  if (!v.has(id) || v.word(id) != 255) return kStandardFace;
  const ParameterValue& value = v.values[id];
  if (value.bytes == nullptr || std::memchr(value.bytes, 0, value.length) == nullptr) return kStandardFace;
  return value.bytes;
}

// Null when the id is absent, its value is empty, or no zero byte lies within its length. The text
// is not copied: the result points at the value's own bytes, so it lasts only as long as the image
// does.
const char* terminated_text(const ParameterSet& v, int id) {
  if (!v.has(id) || v.values[id].length == 0) return nullptr;
  const ParameterValue& value = v.values[id];
  return std::memchr(value.bytes, 0, value.length) != nullptr ? reinterpret_cast<const char*>(value.bytes) : nullptr;
}

// Clears first and sets second, so a bit named in both masks ends up set.
uint16_t with_bits(uint16_t word, uint16_t cleared, uint16_t set) {
  return static_cast<uint16_t>((word & ~cleared) | set);
}

// A value outside the table gives 0, which callers use either as "set no bits" or as a sign to
// keep or substitute something else.
uint16_t pick(uint16_t value, std::initializer_list<std::pair<uint16_t, uint16_t>> table) {
  for (const auto& [from, to] : table)
    if (from == value) return to;
  return 0;
}

}  // namespace

void more_text_attributes(PMACSTBL* t, PMedItem* item, const ParameterSet& v) {
  PMedTextTail& text = item->text;
  const bool editing = (text.sub_kind & 0x0F) == 1 || (text.sub_kind & 0x0F) == 2;
  text.font1 = v.has(3) ? face(v, 3) : nullptr;
  text.font2 = v.has(4) ? face(v, 4) : nullptr;
  if (editing) {
    // Without id 18 the bit 0x1000 survives, as the mask is then 0x0848 and not 0x1848.
    text.attr_word118 = v.has(18) ? with_bits(text.attr_word118, 0x1848, pick(v.word(18), {{1, 0x1000}, {2, 0x1800},
                                                                                          {3, 0x1040}, {4, 0x1008}}))
                                  : with_bits(text.attr_word118, 0x0848, 0);
    // Ids 18 and 19 share bit 0x1000, so this step has to come second: id 19 decides the bit when
    // present and leaves it alone when absent. With both ids at 2, the first gives 0x1800 and this
    // one turns it into 0x1820.
    text.attr_word118 = v.has(19) ? with_bits(text.attr_word118, 0x1220, pick(v.word(19), {{1, 0x1000}, {2, 0x1020},
                                                                                          {3, 0x1200}}))
                                  : with_bits(text.attr_word118, 0x0220, 0);
    // Ids 20 and 21 leave their bits untouched when absent, while a present value outside the
    // table clears them.
    if (v.has(20))
      text.attr_word118 = with_bits(text.attr_word118, 0x4407,
                                    pick(v.word(20), {{2, 0x400}, {3, 0x4000}, {4, 0x4}, {5, 0x2}}));
    if (v.has(21))
      text.attr_word118 = with_bits(text.attr_word118, 0xA080, pick(v.word(21), {{2, 0x8000}, {3, 0x8080}, {4, 0xA000}}));
    text.currency = v.has(23) ? v.values[23].raw[0] : '\\';
    text.decimal_point = v.has(24) ? v.values[24].raw[0] : '.';
    // An absent id reads as 0, so absent and out-of-range values both store 0.
    const uint16_t kind182 = v.word(86), kind184 = v.word(87);
    text.value182 = kind182 == 1 || kind182 == 2 ? kind182 : 0;
    text.value184 = kind184 >= 1 && kind184 <= 4 ? kind184 : 0;
  }
  if (v.has(35)) {
    text.attr_word120 = with_bits(text.attr_word120, 0x730, pick(v.word(35), {{1, 0x100}, {2, 0x400}, {3, 0x200},
                                                                              {4, 0x20}, {5, 0x10}, {6, 0x30}}));
    // Copied before the linked-text step below, which sets 0x1000 in one word but kTextLinked in
    // the other.
    text.word160 = text.attr_word120;
  }
  if (v.has(36)) {
    // A code outside the table keeps the sub-kind. The high four bits stay in either case, and the
    // editing test above has already used the old low bits.
    const uint16_t sub = pick(v.word(36), {{3, 2}, {4, 1}, {10, 3}});
    if (sub != 0) text.sub_kind = static_cast<uint8_t>((text.sub_kind & 0xF0) | sub);
  }
  if (v.has(51)) {
    const uint16_t code = v.word(51);
    // Codes 8, 9 and 10 give the same low bits as 3, 4 and 6; bit 0x40 of attr124 tells them
    // apart. Code 8, for example, gives 9 with the bit set, code 3 gives 9 without setting it.
    const uint8_t low = static_cast<uint8_t>(pick(code, {{2, 2}, {3, 9}, {4, 5}, {5, 10}, {6, 13}, {7, 1}, {8, 9},
                                                         {9, 5}, {10, 13}}));
    text.attr137 = static_cast<uint8_t>((text.attr137 & 0xF0) | (low != 0 ? low : 1));
    if (code >= 7 && code <= 10) text.attr124 |= 0x40;
    text.attr162 = text.attr124;
  } else {
    // Here the whole byte becomes 1, whereas a given code keeps the high four bits.
    text.attr137 = 1;
  }
  text.attr163 = text.attr137;
  if (v.word(54) == 1) {
    text.attr_word120 |= 0x1000;
    text.word160 |= kTextLinked;
    // Counted even when id 55 brings no usable text.
    ++t->constants->counts[0];
    if (const char* linked = terminated_text(v, 55)) {
      text.linked_text = linked;
      // The length leaves out the closing zero: a value of 6 bytes ending in its zero gives 5.
      text.linked_length = static_cast<uint16_t>(v.values[55].length - 1);
    }
  }
}

void more_item_attributes(PMedItem* item, const ParameterSet& v) {
  PMedItemHead& h = item->head;
  h.definition_value2 = terminated_text(v, 60);
  h.definition_value1 = terminated_text(v, 64);
  if (h.kind == kItemDrawing) {
    if (v.has(37)) {
      // The words are signed, so 0xFFFE becomes -2 when widened. They go in by memcpy because the
      // record tail is a plain byte area.
      const int32_t values[2] = {static_cast<int16_t>(v.word(37, 0)), static_cast<int16_t>(v.word(37, 1))};
      std::memcpy(item->large + 24, values, sizeof values);
    }
    // Only the value 2 clears bit 0x40; an absent id sets it.
    item->large[1] = static_cast<uint8_t>(v.word(38) == 2 ? item->large[1] & ~0x40 : item->large[1] | 0x40);
    return;
  }
  if (h.kind != kItemSelector8 && h.kind != kItemSelector16) return;
  // Both selector kinds share one tail layout, kept in a different member for each, so the steps
  // below serve either.
  uint8_t* tail = h.kind == kItemSelector8 ? item->small : item->large;
  if (v.has(37)) {
    const int32_t values[2] = {static_cast<int16_t>(v.word(37, 0)), static_cast<int16_t>(v.word(37, 1))};
    std::memcpy(tail + 4, values, sizeof values);
  }
  if (v.has(73))
    tail[0] = static_cast<uint8_t>(pick(v.word(73), {{1, 2}, {2, 3}, {4, 5}, {5, 6}, {6, 1}, {7, 7}, {8, 8}, {9, 209}}));
  // A given value outside the table, such as 3, becomes 4; without id 73 the byte keeps what it
  // had.
  if (v.has(73) && tail[0] == 0) tail[0] = 4;
  if (v.word(78) == 2) tail[2] |= 4;
  // Bit 0 is cleared only by an explicit 1 and set in every other case, absence included.
  tail[2] = static_cast<uint8_t>(v.has(79) && v.word(79) == 1 ? tail[2] & ~1 : tail[2] | 1);
  if (v.word(80) == 2) tail[2] |= 2;
  // 270 gives 3; any value but the three listed, or none, gives 0.
  tail[3] = static_cast<uint8_t>((tail[3] & ~3) | pick(v.word(82), {{90, 1}, {180, 2}, {270, 3}}));
}

namespace {

// The list entries of a page attributes record: those of id 25 (two
// 32-bit values as stored) or, in a record without one, the single values
// of id 40 (their length and where their bytes lie in the image); at most
// as many as the list area holds.
void list_entries(PMedList* list, const ParameterSet& v, const ImageCursor& items) {
  const bool pairs = v.has(25);
  if (!pairs && !v.has(40)) return;
  // The count lives in the first entry and is held by reference, so new entries follow those
  // already there.
  uint8_t& count = list->entries[0].list_count;
  if (!pairs) list->entries[0].list_flags |= 1;
  each_value(items, pairs ? 25 : 40, [&](const uint8_t* value, uint32_t length) {
    // The bound is tested before the entry is taken, and a pair shorter than its 8 bytes is
    // skipped without using up a place.
    if ((pairs && length < 8) || count >= kListEntries) return;
    PMedListEntry& e = list->entries[count++];
    if (pairs) {
      std::memcpy(e.values, value, 8);
    } else {
      e.values[0] = static_cast<int32_t>(length);
      e.address = value;
    }
    e.present = 1;
  });
}

}  // namespace

// Each setting is touched only when its id is present and usable, so whatever the constants held
// before stands otherwise.
void more_page_attributes(PMedConst* c, const ParameterSet& v, const ImageCursor& items) {
  if (v.has(4)) c->face1 = face(v, 4);
  if (v.has(5)) c->face2 = face(v, 5);
  if (const char* text = terminated_text(v, 38)) c->texts[0] = text;
  if (const char* text = terminated_text(v, 11)) c->texts[1] = text;
  if (v.has(28)) {
    c->dashes[0] = v.word(28, 0) & 0xFF;
    c->dashes[1] = v.word(28, 1) & 0xFF;
  }
  if (v.has(29)) {
    c->dashes[2] = v.word(29, 0) & 0xFF;
    c->dashes[3] = v.word(29, 1) & 0xFF;
  }
  // Words the value did not reach read as 0, so a short value zeroes the remaining dashes.
  for (int i = 0; v.has(30) && i < 4; ++i) c->dashes[4 + i] = v.word(30, i) & 0xFF;
  if (v.has(42)) {
    c->page184[0] = v.word(42, 0) * kUnitsPerTwip;
    c->page184[1] = v.word(42, 1) * kUnitsPerTwip;
  }
  if (v.has(43)) {
    // The order is reversed here: the first word goes to place 5 and the second to place 4. Id 48
    // below also stores its second word first.
    c->page184[5] = v.word(43, 0) * kUnitsPerTwip;
    c->page184[4] = v.word(43, 1) * kUnitsPerTwip;
  }
  if (v.has(44)) {
    c->page184[2] = v.word(44, 0) * kUnitsPerTwip;
    c->page184[3] = v.word(44, 1) * kUnitsPerTwip;
  }
  if (v.has(45)) {
    c->body_columns = v.word(45, 0);
    c->body_rows = v.word(45, 1);
    c->bodies = static_cast<int32_t>(int64_t{c->body_columns} * c->body_rows);
  }
  if (v.has(46)) c->bodies_flag = v.word(46) != 1 ? 1 : 0;
  if (v.has(48)) {
    c->flags |= 0x100;
    c->page224 = v.word(48, 1) * kUnitsPerTwip;
    c->page228 = v.word(48, 0) * kUnitsPerTwip;
  }
  if (v.has(49)) {
    c->flags248 |= kConstCodeGiven;
    c->code254 = v.word(49);
  }
  if (c->list != nullptr) list_entries(c->list, v, items);
}

}  // namespace formengine::form_model
