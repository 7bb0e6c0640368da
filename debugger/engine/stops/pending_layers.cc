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

uint16_t rtq_decode_notification(uint32_t, uint64_t*, void**) { return 0; }

int runt_setup(void*, void*) { return 0; }
void runt_clear() {}
void ses_reset_run_flags() {}
void ftr_start(uint16_t, uint16_t) {}
void ftr_stop(uint16_t) {}
bool ses_trace_or_checks_active() { return false; }
}  // namespace debugengine
