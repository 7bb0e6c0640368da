// The records the front end formats a listed or traced item from: DAT (the
// item's attributes, or a group's and every member's), DNM (the operand's
// name parts and the members' names) and ONM (the declared class names of
// object references), and the data area cut from the item's value record.
// They are built in work pool 0; the commands copy them into the caller's
// memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/debug_info/names/caller_name_lists.h"
#include "debugger/engine/operands/syntax/parsed_records.h"
#include "debugger/engine/operands/syntax/value_records.h"

namespace debugengine {

// How the data area lies in the value record of a category.
enum class area_shape : uint8_t {
  none,    // no data area can be cut
  field,   // `bytes` bytes of the value field from `offset`
  data,    // the data part of a variable kind, whole
  object,  // the 8-byte object reference
};

// What a category gives DAT and the data area: the flags word's type code
// (0 for none), the single-item kind (1-7, 0 none), the member kind (1-6,
// 0 none) and the data area.
struct category_form {
  uint16_t type_code;
  uint8_t kind;
  uint8_t member_kind;
  area_shape shape;
  uint8_t offset;
  uint8_t bytes;
};
const category_form& cnv_category_form(uint8_t category);

// The bytes of the data area inside the value record: 0 with the place, or
// 1 for a category without a data area.
int cnv_data_area(const void* value, const item_desc* item, const uint8_t** bytes, uint32_t* length);

// DAT single-item kinds.
enum : uint8_t {
  kDatPlain = 1, kDatIndex = 2, kDatBit = 3, kDatNumeric = 4, kDatGroup = 5, kDatObject = 6, kDatText = 7,
};
inline constexpr uint32_t kDatHeadBytes = 32;

// A growing run of 32-bit words in work pool 0.
struct word_run {
  uint32_t* words = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;
  // false without memory (the run keeps what it had).
  bool add(uint32_t word);
  bool add(std::initializer_list<uint32_t> words);
};

// A growing name list (text_list) in work pool 0.
struct name_run {
  text_list* list = nullptr;
  uint16_t capacity = 0;
  // Appends the entry (null allowed): false without memory.
  bool add(counted_text* entry);
};

// The item's flags word: its category's type code (135 as 140 for the
// second pointer form) and the code-set bits of its code class. A category
// without type code or a code class outside the table is an internal
// error.
uint32_t cnv_flags_word(const item_desc* item);
// The item's length in bytes (a bit item's bits rounded up) and in its own
// unit (bits for a bit item).
uint32_t cnv_byte_length(const item_desc* item);
uint32_t cnv_unit_length(const item_desc* item);

// The head of a single-item DAT (eight words).
void cnv_layout_header(uint32_t* words, uint32_t dat_length, const item_desc* item, uint32_t listing_mark);
// The numeric word and the digits-and-scale word.
void cnv_numeric_layout_words(const num_attr* numbers, const item_desc* item, uint32_t* numeric, uint32_t* digits);
uint32_t cnv_text_layout_word(const num_attr* numbers, const item_desc* item);
uint32_t cnv_group_layout_word(const item_desc* item);
// The object word; for reference kinds 1 and 3 a copy of the class name
// (else null) in *class_name: 0 without memory, else 1.
int cnv_object_layout_word(const item_desc* item, uint32_t* word, counted_text** class_name);

// The member's offset from the start of its parent: 0, or -1 without
// memory. A member without parent link is an internal error.
int cnv_member_offset(prg_node* program, const uint8_t* member, const value_object_ref* object, uint32_t* offset);

// What the member walk carries from level to level.
struct member_walk {
  prg_node* program;
  const value_object_ref* object;
  name_run* names;    // DNM
  name_run* classes;  // ONM
  word_run* words;
};
// The members of the group `record` (of level `level`) and everything
// below them appended to the walk: 1 done, 0 memory shortage. *members is
// the number of direct members, *last the last record walked (a pool-0
// copy, or null when the group has none).
int cnv_describe_members(member_walk& walk, const uint8_t* record, uint8_t level, uint32_t* members,
                         uint8_t** last);

// What cnv_describe_item gives.
struct item_records {
  uint32_t* dat = nullptr;
  uint32_t dat_length = 0;  // bytes
  text_list* names = nullptr;
  text_list* classes = nullptr;  // null without an object reference
};

// DAT, DNM and ONM of the evaluated operand (its descriptor, numeric
// attributes and data reference): mode 1 reports a group as one item;
// `text` and `node` give the first DNM entry (null text: a null entry).
// 0 or 100.
uint16_t cnv_describe_item(const operand_rec* operand, uint8_t mode, prg_node* program, const counted_text* text,
                           const expr_node* node, uint32_t listing_mark, const value_object_ref* object,
                           item_records* records);

}  // namespace debugengine
