#include "debugger/engine/stops/pending_layers.h"

namespace debugengine {

int cmd_point_hit(uint16_t, uint32_t, const pnt_hit*, EVT*) { return 0; }

uint16_t rtq_decode_notification(uint32_t, uint64_t*, void**) { return 0; }

void ses_reset_run_flags() {}
// The flow trace's part is known; data traces and checks have none yet.
bool ses_trace_or_checks_active() { return (current_session()->flow_flags & 0x03) != 0; }
}  // namespace debugengine
