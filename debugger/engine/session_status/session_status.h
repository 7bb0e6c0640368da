// DBQ_STAT: what the session has set. The breakpoints and count points of
// loaded programs (BTU) and those waiting for their program (DSC), the flow
// trace (FTS), the data traces and checks per thread (DTS, DCS), the scope
// and the selected thread, chosen by the keywords and narrowed by PROC and
// THREAD.
#pragma once

#include <cstddef>
#include <cstdint>

#include "debugger/engine/breakpoints/point_records.h"
#include "debugger/engine/data_checks/data_checks.h"
#include "debugger/engine/debugengine.h"
#include "debugger/engine/operands/parsed_records.h"

namespace debugengine {

// One statement position of a deferred location.
struct dsc_position {
  uint16_t flag;         // bit 0x04 of the position's flags, as 0 or 1
  uint16_t zero;
  uint32_t number;       // in the location's numbering mode; 0 for a position by name
  uint16_t verb;         // the verb number, 0 without one
  uint16_t first;        // the first number of the "-" form, 0 without one
  char* name;            // the paragraph or section name, or null
};
struct dsc_position_list {
  uint16_t count;
  uint16_t zero;
  dsc_position positions[1];
};
inline constexpr size_t dsc_position_list_size(size_t count) {
  return offsetof(dsc_position_list, positions) + count * sizeof(dsc_position);
}
struct dsc_pair {
  dsc_position_list* start;
  dsc_position_list* end;  // null when the location is no range
};
// One deferred operation (the caller's memory, each entry a block).
struct DSC {
  DSC* next;
  uint16_t code;           // the subcommand code of the operation
  uint16_t zero;
  program_name_record program;
  uint8_t numbering;       // 0 mode 0, 1 mode 1, 2 modes 8-10
  uint8_t location_kind;   // 1 statements, 2 ENTRY, 3 EXIT, 4 STMT(, 0 "*"
  uint16_t value;          // breakpoints: the subcommand ID; count points: 1 with CLEAR
  uint16_t deletion;       // breakpoints: 0 delete, 1 EFFECT, 2 NOEFFECT
  uint16_t pair_count;
  dsc_pair pairs[1];
};
inline constexpr size_t dsc_size(size_t pairs) { return offsetof(DSC, pairs) + pairs * sizeof(dsc_pair); }

struct FTS {
  uint16_t keep;  // the number of flow-trace entries kept
};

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
