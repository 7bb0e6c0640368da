#include "debugger/engine/stops/pending_layers.h"

#include "debugger/engine/breakpoints/point_stops.h"

namespace debugengine {

int cmd_point_hit(uint16_t point_kind, uint32_t thread, const pnt_hit* hit, EVT*) {
  auto* program = static_cast<prg_node*>(hit->program);
  auto* record = static_cast<point_record*>(hit->data[point_kind]);
  const auto section = static_cast<uint16_t>(hit->section);
  if (point_kind == kBreakpointKind) return pnt_break_hit(thread, program, section, hit->offset, record);
  if (point_kind == kCountPointKind) return pnt_count_hit(thread, program, section, hit->offset, record);
  return 0;
}

void ses_reset_run_flags() {}
// The flow trace's part is known; data traces and checks have none yet.
bool ses_trace_or_checks_active() { return (current_session()->flow_flags & 0x03) != 0; }
}  // namespace debugengine
