// The handlers of the point kinds a stop finds: the switch kinds go to the
// switch point handler, the flow trace's to its recorder, run targets to
// run until, the others to the command layer.
#include "debugger/engine/points/point_table/point_hit.h"
#include "debugger/engine/points/run_control/flow_trace.h"
#include "debugger/engine/points/run_control/run_until.h"
#include "debugger/engine/points/stops/pending_layers.h"
#include "debugger/engine/points/stops/switch_handler.h"

namespace debugengine {

int pnt_handle(uint16_t point_kind, uint32_t thread, const pnt_hit* hit, EVT* evt) {
  if ((point_kind >= kSwitchEntry && point_kind <= kInProgramEnd) || point_kind == kReturnPoint)
    return evt_switch_point(thread, static_cast<prg_node*>(hit->program), static_cast<int16_t>(hit->section),
                            hit->offset, static_cast<sw_point*>(hit->data[point_kind]));
  if (point_kind == 13)
    return ftr_record(thread, static_cast<prg_node*>(hit->program), static_cast<uint16_t>(hit->section), hit->offset,
                      evt);
  if (point_kind == 16) return runt_check_stop(thread, evt);
  return cmd_point_hit(point_kind, thread, hit, evt);
}

}  // namespace debugengine
