// LINK: storage in the debuggee for a LINKAGE SECTION item while the
// program is stopped. The item's base pointer cell is set so that the item
// starts at the new area, its length item gets the LENGTH value, and both
// are undone when the activation the storage belongs to returns or is
// dropped, unless the program has set the pointer itself meanwhile.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

struct frm_frame;

inline constexpr uint16_t kLinkCategory = 17;

// One linked base of one activation (pool 1).
struct link_entry {
  link_entry* next;
  frm_frame* frame;        // the activation of the base's program
  prg_node* program;       // the base's program
  prg_node* item_program;  // the item's program
  uint64_t old_pointer;    // the cell's value before the first LINK
  uint64_t area;           // the debuggee area
  uint32_t size;
  uint32_t linked_length;  // the LENGTH value LINK stored last
  dbi_ref item;            // the item's description record
  dbi_ref base;            // the base's (the pointer cell's) description record
  uint8_t key[8];          // the length word 6, the cell's storage offset and the first two bytes of its storage part
  bool with_length;
  int32_t old_length;      // the length item's value before the first LINK
};

// The analysed LINK operand carried out on the selected thread: 0 done, 1
// refused with its message queued (196: no debuggee memory), -3 memory
// shortage. A failure leaves the debuggee as it was.
int16_t link_set_storage(const parsed_cmd* operand);

// The check hook of category 17: an activation ending by a return (code
// 2) or dropped (code 5; values 0, 2, 3 and 5 undo, others only free) has
// its entries undone where the pointer is still LINK's, and freed.
int link_check_hook(uint16_t code, uint16_t value, uint32_t thread, frm_frame* frame);

// ---- the pieces (program_model/linkage/link_cells.cc) ----
// The base cell's current pointer: 0, 1 unreadable, 100.
uint16_t link_read_pointer(prg_node* program, frm_frame* frame, const uint8_t* base, uint64_t* value);
// Writes a pointer into the base cell: 0, 1 not writable, 100.
uint16_t link_write_pointer(prg_node* program, frm_frame* frame, const uint8_t* base, uint64_t value);
// The pointer that puts the item at `area`: false when it cannot be made.
bool link_pointer_for(prg_node* program, const uint8_t* item, uint64_t area, uint64_t* pointer);
// Zeros over the area: 0 or 100.
uint16_t link_clear_area(const link_entry* entry);
// The length item of `item` in `frame`: 0 with its reference and chain, 100.
uint16_t link_length_item(prg_node* program, const uint8_t* item, frm_frame* frame, data_ref** ref,
                          item_desc** chain);
// Reads or stores the length item's value: 0, 1 refused (its message dropped), 100.
uint16_t link_fetch_length(const data_ref* ref, const item_desc* chain, int32_t* length);
uint16_t link_store_length(const data_ref* ref, const item_desc* chain, int32_t length);

}  // namespace debugengine
