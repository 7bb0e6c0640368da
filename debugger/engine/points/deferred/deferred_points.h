// Breakpoint, count-point and run-target operands for programs whose debug
// information is not loaded yet, parked per program (and, for operands
// given without a program, in a list for every program), counted against
// the session's maxima, and handed out program by program when a unit
// loads.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/operands/syntax/parsed_records.h"
#include "debugger/engine/program_model/programs/program_tree.h"

namespace debugengine {

// Deferred list kinds.
enum : uint16_t { kDeferredBreak = 11, kDeferredCount = 12, kDeferredRunTarget = 16 };

// Item flags.
inline constexpr uint16_t kItemMadeByEngine = 0x01;   // copies of the unqualified operands; not counted
inline constexpr uint16_t kItemDeletionMark = 0x02;   // all its points deleted while not loaded; not counted
inline constexpr uint16_t kItemClass = 0x04;          // a class qualification
// Node flag.
inline constexpr uint16_t kNodeUnqualifiedCopy = 0x01;

struct dfr_node {
  dfr_node* next;
  parsed_cmd* operand;  // a deep copy; its code is the subcommand's
  uint16_t subid;
  uint16_t value;
  uint16_t flags;
};

struct dfr_item {
  dfr_item* next;
  name_record* program;  // a class name for class qualifications; null in the unqualified item
  name_record* second;   // FACTORY, OBJECT or a method; null
  dfr_node* operands;
  uint16_t flags;
};

// Search keys are visit records: kind 1 a program (255 an entry name), 3 a
// class as a whole, 5 FACTORY, 7 OBJECT, 9 a method (6 and 8 taken as 5
// and 7).
using dfr_key = prg_visit;

// The key of an operand's program qualification; false when it has none.
bool dfr_operand_key(const parsed_cmd* operand, dfr_key* key);

// 0 item found (*operand its first operand, null when it has none), 1 the
// next operand of the current item, -1 no (more) match. With a key the main
// list is searched (after the cursor's item with `restart`); with a null
// key the unqualified list; with kIterateAll every operand of the main list
// and then of the unqualified list.
inline const dfr_key* const kIterateAll = reinterpret_cast<const dfr_key*>(1);
int dfr_find(uint16_t list, const dfr_key* key, parsed_cmd** operand, dfr_item** item, dfr_node** node,
             uint16_t* subid, bool include_marks, bool restart, bool any_second);

// The next parked operand for a program of a newly loaded unit (`program_node`
// 1 for a program node, 0 for an entry-name visit): 1 with the operand, 0
// none (or no memory), 100 no memory.
int dfr_add(uint16_t list, const dfr_key* key, parsed_cmd** operand, dfr_item** item, dfr_node** node,
            uint16_t* subid, uint16_t program_node);

void dfr_clear(uint16_t list);

int dfr_park_all(uint16_t code, parsed_cmd* operand, uint16_t subid);
int dfr_park(uint16_t code, parsed_cmd* operand, uint16_t subid, bool nested);
int dfr_delete_program(uint16_t code, const parsed_cmd* operand);
void dfr_delete_all(uint16_t code);

// A copy of the operand qualified by the key's or the item's program; null
// on a memory shortage.
dfr_node* dfr_copy_operand(const parsed_cmd* operand, const dfr_key* key, const dfr_item* item, uint16_t subid);

// The location operands of a parsed chain applied: 0 all applied, 1
// nothing applied, 2 some, 100 no memory. The chain is taken over.
int pnt_apply(parsed_cmd* chain, uint16_t subid);

}  // namespace debugengine
