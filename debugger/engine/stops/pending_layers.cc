#include "debugger/engine/stops/pending_layers.h"

namespace debugengine {

int cmd_point_hit(uint16_t, uint32_t, const pnt_hit*, EVT*) { return 0; }

int opr_analyze(void* parsed, void** first, void** second) {
  *first = parsed;
  *second = nullptr;
  return 0;
}
int opr_thread_operand(const void* command, uint32_t* thread) {
  *thread = 0;
  return command != nullptr ? 1 : 0;
}
uint8_t opr_rerun_cancels(const void*) { return 0; }
int runt_setup(void*, void*) { return 0; }
void runt_clear() {}
void ses_reset_run_flags() {}
void ftr_start(uint16_t, uint16_t) {}
void ftr_stop(uint16_t) {}
bool ses_trace_or_checks_active() { return false; }
}  // namespace debugengine
