// The data traces and data checks a query asks about by subcommand ID:
// those set (their programs loaded, one record per watched thread) and
// the operands that wait in the pending lists for their program.
#pragma once

#include <cstdint>

#include "debugger/engine/data_checks/data_checks.h"
#include "debugger/engine/operands/parsed_records.h"

namespace debugengine {

// The data check set under `id`, or null.
dchk_entry* qry_find_deferred_datachk(uint16_t id);
// The analysed operand of the data trace set under `id`, or null.
const parsed_cmd* qry_find_deferred_dtrace(uint16_t id);

// The operand waiting in pending list 14 (traces) or 15 (checks) under
// `id`: the operand, or null after queuing 53256 (no such ID, or nothing
// waiting); work memory failing leaves the call (-3).
const parsed_cmd* qry_find_pending(uint16_t list, uint16_t id);

// The one thread an operand's THREAD record names, 0 for all threads.
uint32_t qry_operand_thread(const parsed_cmd* operand);

}  // namespace debugengine
