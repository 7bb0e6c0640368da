// The words of DAT: the flags word, the lengths, the head of a single
// item and the attribute words of the numeric, text, group and object
// kinds.
#include <cstring>

#include "debugger/engine/program_model/attribute_records/attribute_records.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoTypeCode = 18900;
constexpr uint16_t kNoCodeSet = 18901;
constexpr uint16_t kSecondPointerType = 140;
constexpr uint8_t kSecondPointerForm = 0x08;  // descriptor flags 2

uint32_t code_set_bits(uint16_t code_class) {
  switch (code_class) {
    case 0x81: return 0;
    case 0x82: return 0x20;
    case 0x83: case 0xF3: return 0x10;
    case 0x84: return 0x31;
    case 0x85: case 0x86: return 0x32;
    case 0xF4: return 0x30;
    default: svc_abort(kNoCodeSet);
  }
}

constexpr uint32_t bit(bool set, int at) { return set ? uint32_t{1} << at : 0; }

}  // namespace

bool word_run::add(uint32_t word) {
  if (count == capacity) {
    const uint32_t grown = capacity == 0 ? 32 : capacity * 2;
    auto* more = static_cast<uint32_t*>(svc_alloc(grown * sizeof(uint32_t), kWorkPool, 0, 0));
    if (more == nullptr) return false;
    if (words != nullptr) {
      std::memcpy(more, words, count * sizeof(uint32_t));
      svc_free(words);
    }
    words = more;
    capacity = grown;
  }
  words[count++] = word;
  return true;
}

bool word_run::add(std::initializer_list<uint32_t> list) {
  for (uint32_t word : list)
    if (!add(word)) return false;
  return true;
}

bool name_run::add(counted_text* entry) {
  const uint16_t count = list != nullptr ? list->count : 0;
  if (count == UINT16_MAX) return false;
  if (list == nullptr || count == capacity) {
    const uint32_t grown = capacity == 0 ? 8u : capacity * 2u > UINT16_MAX ? UINT16_MAX : capacity * 2u;
    const auto size = static_cast<uint32_t>(offsetof(text_list, entries) + grown * sizeof(counted_text*));
    auto* more = static_cast<text_list*>(svc_alloc(size, kWorkPool, 1, 0));
    if (more == nullptr) return false;
    if (list != nullptr) {
      more->count = list->count;
      more->flags = list->flags;
      std::memcpy(more->entries, list->entries, list->count * sizeof(counted_text*));
      svc_free(list);
    }
    list = more;
    capacity = static_cast<uint16_t>(grown);
  }
  list->entries[list->count++] = entry;
  return true;
}

uint32_t cnv_flags_word(const item_desc* item) {
  uint16_t code = cnv_category_form(item->category).type_code;
  if (code == 0) svc_abort(kNoTypeCode);
  if (code == 135 && (item->flags_2 & kSecondPointerForm) != 0) code = kSecondPointerType;
  return code | code_set_bits(item->code_class) << 16;
}

uint32_t cnv_unit_length(const item_desc* item) { return item->length; }

uint32_t cnv_byte_length(const item_desc* item) {
  if (cnv_category_form(item->category).kind == kDatBit) return (item->length + 7) / 8;
  return item->length;
}

void cnv_layout_header(uint32_t* words, uint32_t dat_length, const item_desc* item, uint32_t listing_mark) {
  words[0] = dat_length;
  words[1] = cnv_byte_length(item);
  words[2] = listing_mark;
  words[3] = words[4] = words[5] = 0;
  words[6] = cnv_flags_word(item);
  words[7] = cnv_unit_length(item);
}

void cnv_numeric_layout_words(const num_attr* numbers, const item_desc* item, uint32_t* numeric, uint32_t* digits) {
  num_attr none{};
  const num_attr& n = numbers != nullptr ? *numbers : none;
  const uint8_t f = n.flags_1;
  const bool decimal = item->category == 9 || item->category == 10 || item->category == 33 || n.scale > 0;
  *numeric = bit((f & 0x04) != 0, 31) | bit((f & 0x08) != 0, 30) | bit((f & 0x10) != 0, 29) |
             bit((f & 0x01) != 0, 28) | bit((f & 0x02) != 0, 27) | bit(decimal, 26) |
             bit((n.flags_2 & 0x10) != 0, 25) | bit((n.flags_2 & 0x20) != 0, 24);
  *digits = uint32_t{n.digits} << 24 | uint32_t{static_cast<uint8_t>(n.scale)} << 16;
}

uint32_t cnv_text_layout_word(const num_attr* numbers, const item_desc* item) {
  const uint8_t f = item->flags_2;
  const bool national = item->category == 18 || item->category == 40;
  return bit(numbers != nullptr && (numbers->flags_1 & 0x20) != 0, 31) | bit((f & 0x02) != 0, 30) |
         bit((f & 0x04) != 0, 29) | bit(national && (f & 0x40) != 0 && (f & 0x80) == 0, 28);
}

uint32_t cnv_group_layout_word(const item_desc* item) {
  return bit((item->flags_1 & 0x80) != 0, 31) | bit((item->flags_2 & 0x01) != 0, 30);
}

int cnv_object_layout_word(const item_desc* item, uint32_t* word, counted_text** class_name) {
  const uint16_t r = item->object_ref_kind;
  const uint32_t kind = r >> 2 & 0x3;
  const uint32_t form = r >> 4 & 0x3;
  *word = bit((r & 0x3) != 0, 28) | kind << 24 | (form == 3 ? 0 : form) << 20 | uint32_t{r >> 6 & 0x3u} << 16;
  *class_name = nullptr;
  if ((kind == 1 || kind == 3) && item->class_name != nullptr) {
    *class_name = txt_make(0, item->class_name->length, name_bytes(item->class_name));
    if (*class_name == nullptr) return 0;
  }
  return 1;
}

}  // namespace debugengine
