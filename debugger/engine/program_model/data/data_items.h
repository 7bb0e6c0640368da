// The data items of a program in the debuggee, computed from their data
// description records: where an item lies (static, in a frame, based,
// object instance data, in a named section), its current length and
// occurrence count when tables of variable size are involved, the item a
// table depends on, and the members of a group. Results are the codes of
// data_records.h. A record is one in the loaded area or an allocated copy
// of one; subscripts are data access's subscript context, passed on.
//
// Lengths, offsets and occurrence products are computed in 64 bits: one
// that does not fit the records' 32-bit fields, or an address that would
// wrap, is "not available" (8), never a wrapped value.
#pragma once

#include <cstdint>

#include "debugger/engine/program_model/data/data_records.h"
#include "debugger/engine/debug_info/reader/debug_units.h"

namespace debugengine {

struct frm_frame;

// The debuggee address of the item: 0, 8 not available, 12 no storage, 16
// the target could not read or place it, 20 and 24 from an occurrence
// count, 100. `frame` may be null (items that need one are 8).
uint16_t rec_item_address(prg_node* program, const frm_frame* frame, const uint8_t* record, const void* subscripts,
                          uint64_t* address);
// The offset the variable members of the enclosing groups add.
uint16_t rec_occurs_offset(prg_node* program, const uint8_t* record, const void* subscripts, uint32_t* offset);
// Stored length minus rec_variable_shrink.
uint16_t rec_item_length(prg_node* program, const uint8_t* record, const void* subscripts, uint32_t* length);
// The bytes of a group not present because of its members' current counts.
uint16_t rec_variable_shrink(prg_node* program, const uint8_t* record, const void* subscripts, uint32_t* amount);
// The current size of one element: bits in bytes, a group's current
// length, else the stored length.
uint16_t rec_element_length(prg_node* program, const uint8_t* record, const void* subscripts, uint32_t* length);
// Current occurrences x element size of a table.
uint16_t rec_table_length(prg_node* program, const uint8_t* record, const void* subscripts, uint32_t* length);
// The current value of the DEPENDING ON item: 0, 20 unreadable, 24 outside
// minimum-maximum (the count is stored in any case), 100.
uint16_t rec_occurs_count(prg_node* program, const uint8_t* record, const void* subscripts, uint32_t* count);
// An allocated copy of the record `reference` names (relative: that many
// records after `record`) and its program: 0, 1 not found, 100.
uint16_t rec_depending_item(prg_node* program, const uint8_t* record, uint32_t reference, bool relative,
                            prg_node** found_program, uint8_t** copy);
// 0 when a member table of the group depends on an item inside the group,
// 1 otherwise (100 no memory).
uint16_t rec_check_variable(prg_node* program, const uint8_t* group);
// The base address of an item from its address: 0, 1 no storage or out of
// range.
uint16_t rec_extension_offset(prg_node* program, const uint8_t* record, uint64_t address, uint64_t* base);
// An allocated copy of the next member record after the one at
// `reference`, of a level above `level`: 0, 1 none, 100.
uint16_t rec_member_list(prg_node* program, dbi_ref reference, uint8_t level, uint8_t** copy);
// The code address of statement n: 0, 1 no such statement or place, 100.
uint16_t rec_stmt_address(prg_node* program, uint32_t n, uint64_t* address);
// The address of a reference in the loaded area (null outside it): 0.
uint16_t rec_root_address(prg_node* program, dbi_ref reference, uint8_t** address);
// An allocated copy of the kind-22 record named like the nested program:
// 0, 1 none, 2 not a nested program or no data descriptions, 100.
uint16_t rec_program_item(prg_node* program, uint8_t** copy);
// The object data pointer item (kind 15, 19 or 21 for base kind 0, 1, 2)
// of the program, in place: 0, 1 wrong program kind or base kind, 2 none.
uint16_t rec_object_data_item(prg_node* program, uint8_t base_kind, const uint8_t** record);

}  // namespace debugengine
