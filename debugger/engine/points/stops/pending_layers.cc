/*
 * Passes a hit at a planted point to the handler of its kind and tells a run whether any tracing
 * or checking is on. The point handlers and DBQ_CONT call in here, so run control needs no
 * knowledge of the separate check and trace lists.
 */
#include "debugger/engine/points/stops/pending_layers.h"

#include "debugger/engine/points/breakpoints/point_stops.h"
#include "debugger/engine/checks/data_checks/check_list.h"
#include "debugger/engine/checks/data_checks/data_checks.h"
#include "debugger/engine/checks/data_traces/data_traces.h"
#include "debugger/engine/checks/data_traces/trace_list.h"
#include "debugger/engine/points/run_control/flow_state.h"
#include "debugger/engine/points/run_control/flow_trace.h"

namespace debugengine {

int cmd_point_hit(uint16_t point_kind, uint32_t thread, const pnt_hit* hit, EVT* evt) {
  auto* program = static_cast<prg_node*>(hit->program);
  // The records are indexed by point kind, so one hit can carry several. Just the breakpoint and
  // count handlers take theirs; the check and trace collectors get the thread and the EVT.
  auto* record = static_cast<point_record*>(hit->data[point_kind]);
  const auto section = static_cast<uint16_t>(hit->section);
  if (point_kind == kBreakpointKind) return pnt_break_hit(thread, program, section, hit->offset, record);
  if (point_kind == kCountPointKind) return pnt_count_hit(thread, program, section, hit->offset, record);
  if (point_kind == kCheckCategory) return evt_collect_datachk(thread, evt);
  if (point_kind == kTraceCategory) return evt_collect_dtrace(thread, evt);
  return 0;
}

void ses_reset_run_flags() {}
bool ses_trace_or_checks_active() {
  // Either flow-trace flag is enough, and so is one entry in either list.
  return (ses_flow().flags & (kNotifying | kCollecting)) != 0 || ses_checks().entries != nullptr ||
         ses_traces().entries != nullptr;
}
}  // namespace debugengine
