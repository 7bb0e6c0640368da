// What the frames read of a stopped thread through the target layer: its
// registers, 8-byte words of its stack and the bounds of that stack.
#pragma once

#include <cstdint>

namespace debugengine {

struct machine_registers {
  uint64_t ip;
  uint64_t frame_pointer;
  uint64_t stack_pointer;
};

// Where a thread's machine frames may lie: the mapping of its stack, or
// anywhere when the target cannot tell.
struct stack_span {
  uint64_t low = 0;
  uint64_t high = UINT64_MAX;
  // True when a frame at `address` (the saved frame pointer and the return
  // address, 16 bytes) lies wholly inside.
  bool holds_frame(uint64_t address) const { return address >= low && address <= high && high - address >= 16; }
};

machine_registers frm_registers(uint32_t thread);
stack_span frm_stack_span(uint32_t thread);
// True with the 8-byte word at `address`; false when it cannot be read.
bool frm_read_word(uint64_t address, uint64_t* value);
// True when `address` may be a saved frame pointer above `current`: it
// rises and is 8-byte aligned (a pushed frame pointer always is).
bool frm_next_frame_pointer_plausible(uint64_t current, uint64_t address);

}  // namespace debugengine
