// Code bytes read from the debuggee at a breakpoint, decoded for a step
// made without running the thread: any bytes, cut anywhere. What is
// carried out never reaches past the bytes there, and names only the
// sixteen general registers; pop never writes the stack pointer.
#include <cstddef>
#include <cstdint>

#include "debugger/target/events/emulated_steps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const dbgtarget::simple_instruction step = dbgtarget::tgt_decode_simple(data, size);
  if (step.op == dbgtarget::simple_op::none) return 0;
  if (step.length == 0 || step.length > size || step.target > 15 || step.source > 15) __builtin_trap();
  if (step.op == dbgtarget::simple_op::pop && step.target == 4) __builtin_trap();
  return 0;
}
