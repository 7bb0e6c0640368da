// DBQ_STAT: what the session has set. The breakpoints and count points of
// loaded programs (BTU) and those waiting for their program (DSC), the flow
// trace (FTS), the data traces and checks per thread (DTS, DCS), the scope
// and the selected thread, chosen by the keywords and narrowed by PROC and
// THREAD.
#pragma once

#include <cstddef>
#include <cstdint>

#include "debugger/engine/points/breakpoints/point_records.h"
#include "debugger/engine/checks/data_checks/data_checks.h"
#include "debugger/engine/debugengine.h"
#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

struct stat_outputs {
  BTU** breakpoints;
  DSC** deferred_breakpoints;
  BTU** count_points;
  DSC** deferred_count_points;
  FTS** flow_trace;
  void** data_traces;
  DCS** data_checks;
  program_name_record** scope;
  uint32_t* thread;
};

// The report of the analysed STAT records (resolved and deferred, not both
// null) for `thread` (0 the selected one) into the caller's memory: 0, 100.
uint16_t stat_collect(const parsed_cmd* resolved, const parsed_cmd* deferred, uint32_t thread,
                      const stat_outputs& out);

// The parts of the report.
BTU* stat_points(const parsed_cmd* resolved, const point_family& family);
DSC* stat_deferred(const parsed_cmd* deferred, uint16_t list);
// The data checks' states: `kind` that of the THREAD operand (0, 1 one
// thread, 2 all), `thread` the thread reported for.
DCS* stat_checks(uint8_t kind, uint32_t thread);
// The data traces' states, the same way; a record that keeps its last
// report has the flags 0x8000.
DTS* stat_traces(uint8_t kind, uint32_t thread);

}  // namespace debugengine
