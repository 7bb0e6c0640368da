#include "debugger/engine/stops/pending_layers.h"

namespace debugengine {

void frm_build_stacks(uint32_t) {}
void frm_check_return(uint32_t, const tgt_location*) {}
void frm_on_target_event(uint32_t, uint16_t, uint64_t) {}
void frm_set_call_position(uint32_t, uint16_t) {}
void frm_enter_position(uint32_t, uint64_t) {}
void frm_restore_position(uint32_t) {}
void frm_clear_position(uint32_t) {}
void frm_on_thread_event(uint16_t, uint32_t) {}
void ses_apply_switches_at_frame(uint32_t) {}
int frm_resume_held(uint32_t, const void*) { return 0; }

int pnt_handle(uint16_t, uint32_t, const pnt_hit*, EVT*) { return 0; }


uint16_t rtq_decode_notification(uint32_t, uint64_t*, void**) { return 0; }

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
void ses_set_switches(uint16_t codes, bool on) {
  static constexpr uint16_t kCodes[] = {7, 24, 96, 384, 1536};
  uint8_t& switches = current_session()->stop_switches;
  for (int bit = 0; bit < 5; ++bit) {
    if ((codes & kCodes[bit]) != kCodes[bit]) continue;
    switches = on ? (switches | (1u << bit)) : (switches & ~(1u << bit));
  }
}

}  // namespace debugengine
