/*
 * Reads a thread's registers, stack bounds and stack words through the engine calls, for making
 * frames and rebuilding the list from the machine stack.
 */
#include "debugger/engine/program_model/frames/machine_state.h"

#include "debugger/engine/debugengine.h"
#include "debugger/engine/program_model/target/target_calls.h"

namespace debugengine {

machine_registers frm_registers(uint32_t thread) {
  // The requests are linked, so one call fetches all three registers.
  register_request sp{nullptr, static_cast<uint16_t>(kRegRsp), 0};
  register_request fp{&sp, static_cast<uint16_t>(kRegRbp), 0};
  register_request ip{&fp, static_cast<uint16_t>(kRegRip), 0};
  eng_get_registers(thread, &ip);
  return {ip.value, fp.value, sp.value};
}

stack_span frm_stack_span(uint32_t thread) {
  stack_span span;
  uint64_t low = 0, high = 0;
  // On failure the span keeps its defaults and admits nearly any address.
  if (eng_stack_bounds(thread, &low, &high) == 0) span = {low, high};
  return span;
}

bool frm_read_word(uint64_t address, uint64_t* value) {
  *value = 0;
  if (address == 0) return false;
  tgt_mem_request request{nullptr, nullptr, 0, address, sizeof *value, value};
  return eng_read_target(&request) == 0;
}

bool frm_next_frame_pointer_plausible(uint64_t current, uint64_t address) {
  // From 0x7000, 0x7010 passes; 0x7000 and 0x7014 do not. Strict rising keeps the walk from
  // looping.
  return address != 0 && address > current && (address & 7) == 0;
}

}  // namespace debugengine
