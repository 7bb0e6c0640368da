// Names a program's records hold besides its data items: repository
// aliases, repository records, parent class names, entry-name indexes,
// and the compile information and options of its unit.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/debug_info/reader/debug_units.h"

namespace debugengine {

// A list of names (parent classes): nodes in pool 3.
struct name_node {
  name_node* next;
  name_record* name;
  uint32_t zero;
};

// Replaces *name by its alias: direction 0 a pair's name A by its name B,
// any other direction name B by name A; the new record in `pool`, the old
// one freed. 0, 1 no alias, 100.
uint16_t rec_find_repository(prg_node* program, uint16_t direction, uint16_t pool, name_record** name);
// The next repository record (in place) after *reference (0: the first):
// 0, 1 wrong program kind or arguments, 2 no more (reference back to 0).
// A null program is internal error 17070.
uint16_t rec_repository(prg_node* program, dbi_ref* reference, const uint8_t** record);
// The parent class names of a class node in record order and the u16 at
// the start of its record: 0, 1 not a class node or null outs, 100 (the
// list freed, null). A null node is internal error 17070.
uint16_t rec_parent_classes(prg_node* program, uint16_t* value, name_node** list);
// Appends a node with the name at the list's end: 0, 100.
uint16_t rec_name_list_append(name_node** list, name_record* name);
void rec_name_list_free(name_node* list);
// The 1-based index of the entry name equal to `name`, 0 when none.
uint32_t rec_find_name_index(prg_node* program, const name_record* name);
// The compile time (4 bytes as they stand) and the source code kind (2
// bytes) of the program's record; zeroes when the record is short.
void rec_compile_info(prg_node* program, uint8_t time[4], uint8_t kind[2]);
// The compile option text of the program's unit (pool 3), null on memory
// shortage or without a usable unit header.
counted_text* rec_compile_options(prg_node* program);

}  // namespace debugengine
