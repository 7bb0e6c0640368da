// The data traces and data checks a query asks about by subcommand ID:
// those set (their programs loaded, one record per watched thread) and
// the operands that wait in the pending lists for their program.
#pragma once

#include <cstdint>

#include "debugger/engine/checks/data_checks/data_checks.h"
#include "debugger/engine/checks/data_traces/data_traces.h"
#include "debugger/engine/debugengine.h"
#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// The data check set under `id`, or null.
dchk_entry* qry_find_deferred_datachk(uint16_t id);
// The analysed operand of the data trace set under `id`, or null.
const parsed_cmd* qry_find_deferred_dtrace(uint16_t id);
// The data trace set under `id` with its records, or null.
const dtr_entry* qry_find_dtrace_entry(uint16_t id);

// The operand waiting in pending list 14 (traces) or 15 (checks) under
// `id`: the operand, or null after queuing 53256 (no such ID, or nothing
// waiting); work memory failing leaves the call (-3).
const parsed_cmd* qry_find_pending(uint16_t list, uint16_t id);

// The one thread an operand's THREAD record names, 0 for all threads.
uint32_t qry_operand_thread(const parsed_cmd* operand);

// The program of a trace's or check's operand as a program name record
// with its texts in the caller's memory: the program node's names for one
// set (`set`), the qualifier as written for one waiting.
program_name_record qry_operand_program(const parsed_cmd* operand, bool set);

// Debugging in effect on the thread (attribute bit 0); a session without
// a thread table has none.
bool qry_in_effect(uint32_t thread);

// The thread a state query asks about (the given one, or the selected
// one), whether debugging is in effect there, and the state an entry of
// another thread has there (0x4000, 0xC000 without debugging in effect):
// false after queuing 53267 when there is no thread.
struct qry_asked_thread {
  uint32_t thread = 0;
  bool effect = false;
  uint16_t other = 0;
};
bool qry_state_thread(uint32_t thread, qry_asked_thread* asked);

}  // namespace debugengine
