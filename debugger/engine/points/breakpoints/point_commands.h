// The work of the point commands on the records the analysis gave: the
// operands whose programs are loaded (resolved) and those that wait for
// their program (deferred).
#pragma once

#include <cstdint>

#include "debugger/engine/points/breakpoints/point_records.h"
#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// DBQ_BRK: the new subcommand ID, the IDs that lost their last use and the
// positions set. The entry's result: 0, 1 (nothing set, message 4088) or
// -3.
int16_t brk_command(parsed_cmd* resolved, parsed_cmd* deferred, uint16_t* id, CID** cid, BTU** btu);
// DBQ_DEL: the positions deleted or switched.
int16_t del_command(parsed_cmd* resolved, parsed_cmd* deferred, BTU** btu);
// The IDs that lost their last use (null when none), then forgotten.
CID* pnt_take_invalid_ids();
// DBQ_CNT and DBQ_DCNT.
int16_t cnt_command(parsed_cmd* resolved, parsed_cmd* deferred, BTU** btu);
int16_t dcnt_command(parsed_cmd* resolved, parsed_cmd* deferred, BTU** btu);

}  // namespace debugengine
