#include "debugger/engine/stops/pending_layers.h"

namespace debugengine {

int cmd_point_hit(uint16_t, uint32_t, const pnt_hit*, EVT*) { return 0; }

uint16_t rtq_decode_notification(uint32_t, uint64_t*, void**) { return 0; }

int runt_setup(void*, void*) { return 0; }
void runt_clear() {}
void ses_reset_run_flags() {}
void ftr_start(uint16_t, uint16_t) {}
void ftr_stop(uint16_t) {}
bool ses_trace_or_checks_active() { return false; }
}  // namespace debugengine
