// Data traces (DTR) and data checks (DCHK) of programs not loaded yet,
// waiting per program until a unit with that program loads, and read by
// the queries by subcommand ID.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/operands/syntax/parsed_records.h"
#include "debugger/engine/program_model/programs/program_tree.h"

namespace debugengine {

enum : uint16_t { kPendingTraces = 14, kPendingChecks = 15 };
inline constexpr uint16_t kChkSecondName = 0x04;

struct chk_node {
  chk_node* next;
  parsed_cmd* operand;  // a deep copy
  uint16_t subid;
  uint16_t value;       // DTR's argument, 0 for DCHK
};

struct chk_item {
  chk_item* next;
  name_record* program;  // the program or class named
  name_record* second;   // FACTORY, OBJECT or a method; null
  chk_node* operands;    // oldest first
  uint16_t flags;
};

// 1 added, 0 or 100 memory shortage (nothing kept).
int chk_add(const parsed_cmd* operand, uint16_t subid, uint16_t value);
// DDTR or DDCK: 1 the node of the operand's subcommand ID removed, 0 none.
int chk_delete(const parsed_cmd* operand, uint16_t subid);
// The next waiting operand for a program of a newly loaded unit: 1 handed
// out, 0 nothing (more), 100. Cursors null at the start.
int chk_evaluate(uint16_t list, const prg_visit* key, parsed_cmd** operand, uint16_t* subid, uint16_t* value,
                 chk_item** item, chk_node** node);

// The subcommand IDs waiting, in pool 0: a count, then the IDs.
struct chk_ids {
  uint16_t count;
  uint16_t ids[1];
};
int chk_list_ids(uint16_t list, chk_ids** ids);  // 0, 1 none (null), 100
// Selector 1 the data traces, else the data checks.
parsed_cmd* chk_find(uint16_t selector, uint16_t subid);
void chk_clear(uint16_t list);

}  // namespace debugengine
