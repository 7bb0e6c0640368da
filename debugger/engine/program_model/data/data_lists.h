// Lists built from the data description records: the items of a class
// level, the names of file records, the file control information of a file
// and the linkage items that overlap an area a LINK check watches. Lists
// and their names are allocated in pool 3 and belong to the caller.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/debug_info/reader/debug_units.h"

namespace debugengine {

struct frm_frame;

// One item of a class level.
struct class_item {
  class_item* next;
  const uint8_t* record;
  prg_node* program;
};

// A chain of names (rec_name_chain_add).
struct name_link {
  name_link* next;
  name_record* name;
};

// A mark a linkage record sets on a link check.
struct link_mark {
  uint8_t flag;   // the linkage record's byte 0 bit 6
  uint8_t set;    // 1 once set
  int16_t value;  // the linkage record's byte 1
};

// The check of the LINK subcommand (the fields the data description records
// touch).
inline constexpr uint32_t kLinkCheckTag = 1792;
struct link_check {
  uint32_t tag;           // kLinkCheckTag
  link_check* next;
  prg_node* program;
  const frm_frame* frame;
  uint64_t code_address;  // where the check stands
  uint8_t* record;        // allocated copy of the item's data description record
  uint32_t area_length;
  uint64_t area_address;
  link_mark first;
  link_mark second;
};

// The next level-01/77 item of the class level after *reference (0: from
// the program's first record): 0 with it, 1 bad arguments, 2 the end (the
// reference back to 0). A null program is internal error 17070.
uint16_t rec_next_class_item(prg_node* program, uint8_t class_level, dbi_ref* reference, const uint8_t** record);
// The chain of the class level's level-01/77 items: scope 0 the program's
// own (0 when complete), scope 1 those of every nesting level down to the
// program, enclosing levels' only when visible from nested programs (2 when
// complete); 1 bad arguments or the unit's root, 100 (the chain freed).
uint16_t rec_class_data(prg_node* program, uint8_t class_level, uint16_t scope, class_item** chain);

// The names of the level-01 file records of the program and the visible
// ones of its enclosing programs (selector 1): 0, 100. No name, or another
// selector, gives count 0 and no array.
uint16_t rec_record_names(prg_node* program, uint16_t selector, uint32_t* count, name_record*** names);
// The names of the level-01 records of one file: 0, 1 no such file, 100.
uint16_t rec_file_record_names(prg_node* program, const name_record* file, uint32_t* count, name_record*** names);
// Pushes a copy of the record's name on the chain: 0, 100.
uint16_t rec_name_chain_add(const uint8_t* record, name_link** chain);
// The file control information of a file: its entries' values and names
// in entry order: 0, 1 no such file, 100.
uint16_t rec_file_info(prg_node* program, const name_record* file, uint32_t* count, uint16_t** values,
                       name_record*** names);

// Marks the check and appends checks for the linkage items whose storage
// overlaps its area at its code address: 0 some marked, 1 none or no
// linkage list, 100.
uint16_t rec_linkage_items(link_check* check);
// Sets the first mark (byte 0 bit 5 clear) or the second.
void rec_linkage_mark(const uint8_t* linkage, link_check* check);

}  // namespace debugengine
