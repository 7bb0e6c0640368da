// The check hooks: seven category slots (11-17) per table, one table for
// threads with the hold flag and one for the others.
#include "debugger/engine/points/point_table/switch_points.h"
#include "debugger/engine/points/point_table/switch_settings.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/program_model/threads/thread_table.h"

namespace debugengine {

void ses_set_check_hook(uint16_t category, check_hook callback, uint16_t mode) {
  switch_settings& switches = ses_switches();
  if (category < 11 || category > 17) return;
  const int slot = category - 11;
  if (mode == 0) {
    switches.check_hooks[slot] = callback;
    switches.check_hooks_other[slot] = nullptr;
  } else if (mode == 2) {
    switches.check_hooks[slot] = callback;
    switches.check_hooks_other[slot] = callback;
  }
}

int ses_call_check_hooks(uint16_t code, uint16_t reason, uint32_t thread, frm_frame* frame) {
  const check_hook* table =
      (thr_attributes(thread) & kThreadHold) != 0 ? ses_switches().check_hooks : ses_switches().check_hooks_other;
  int result = 0;
  for (int slot = 0; slot < kCheckHookSlots; ++slot)
    if (table[slot] != nullptr) result |= table[slot](code, reason, thread, frame);
  return result;
}

}  // namespace debugengine
