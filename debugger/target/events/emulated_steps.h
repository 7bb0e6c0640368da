// Stepping over a breakpoint without running its thread. When the
// instruction under the breakpoint byte only moves general registers and
// the stack (nop, push or pop of a 64-bit register, mov between 64-bit
// registers, leave), its effect is carried out here on the stopped
// thread's registers and stack, and the thread goes on after it with the
// breakpoint still in place. Compiled code has such instructions at most
// entry points, statements and exits, and each pass over a breakpoint
// there then costs one stop instead of the trap and a single step.
// Anything else is left to the single step: another instruction, prefixes,
// pop into the stack pointer, a stack word the program itself may not read
// or write (a guard page: the processor's fault is the single step's to
// raise), and a thread with the trap flag set (it must stop after the
// instruction).
#pragma once

#include <cstddef>
#include <cstdint>

#include "debugger/target/dbgtarget.h"

namespace dbgtarget {

enum class simple_op : uint8_t { none, nop, push, pop, move, leave };

// One decoded instruction; registers by their encoding number (0 rax,
// 1 rcx, 2 rdx, 3 rbx, 4 rsp, 5 rbp, 6 rsi, 7 rdi, 8-15 r8-r15).
struct simple_instruction {
  simple_op op = simple_op::none;
  uint8_t length = 0;
  uint8_t target = 0;  // push: unused; pop and move: the register written
  uint8_t source = 0;  // push and move: the register read
};

// The instruction `code` begins with (`size` bytes of it are there); op
// none when it is not one of those carried out here, or is cut short.
simple_instruction tgt_decode_simple(const uint8_t* code, size_t size);

// Carries out the instruction at `address`, the breakpoint's own byte being
// `saved`, on the stopped thread, whose instruction pointer stands there:
// true when done (the thread's registers and stack changed, its
// instruction pointer after the instruction), false when nothing changed
// and the single step has to make it.
bool tgt_emulate_step(const tgtstate* state, const thrdinf* thread, uint64_t address, uint8_t saved);

}  // namespace dbgtarget
