#include "debugger/target/events/emulated_steps.h"

#include "debugger/target/memory/breakpoints.h"
#include "debugger/target/system/debuggee_process.h"

namespace dbgtarget {

namespace {

constexpr uint64_t kTrapFlag = 0x100;
constexpr uint8_t kRegisterRsp = 4;
constexpr uint8_t kRegisterRbp = 5;
// The longest instruction decoded here: REX, opcode, ModRM.
constexpr size_t kLongest = 3;

bool is_rex(uint8_t byte) { return (byte & 0xF0) == 0x40; }

using register_word = decltype(Registers::rax);

register_word& general(Registers& block, uint8_t number) {
  switch (number) {
    case 0: return block.rax;
    case 1: return block.rcx;
    case 2: return block.rdx;
    case 3: return block.rbx;
    case 4: return block.rsp;
    case 5: return block.rbp;
    case 6: return block.rsi;
    case 7: return block.rdi;
    case 8: return block.r8;
    case 9: return block.r9;
    case 10: return block.r10;
    case 11: return block.r11;
    case 12: return block.r12;
    case 13: return block.r13;
    case 14: return block.r14;
    default: return block.r15;
  }
}

// The instruction's bytes as the program has them: planted breakpoints
// within them read as the bytes they replaced.
size_t program_bytes(const tgtstate* state, uint64_t address, uint8_t saved, uint8_t* code) {
  code[0] = saved;
  if (read_debuggee(state->memory_fd, address + 1, code + 1, kLongest - 1) != Transfer::done) return 1;
  for (size_t i = 1; i < kLongest; ++i) tgt_saved_byte(state, address + i, &code[i]);
  return kLongest;
}

// Stack words as the program reaches them: a page it may not touch (a
// guard page) is refused here as the processor would refuse it, where the
// mem file would reach it.
bool read_word(const tgtstate* state, uint64_t address, uint64_t* word) {
  return read_as_debuggee(state->process_id, address, word, sizeof *word);
}

// The instruction's effect on `block`; false when a stack word could not
// be reached (the block may be half changed then: it is not written back).
bool carry_out(const tgtstate* state, const simple_instruction& step, Registers& block) {
  switch (step.op) {
    case simple_op::nop: return true;
    case simple_op::push: {
      const uint64_t value = general(block, step.source);
      if (!write_as_debuggee(state->process_id, block.rsp - 8, &value, sizeof value)) return false;
      block.rsp -= 8;
      return true;
    }
    case simple_op::pop: {
      uint64_t value = 0;
      if (!read_word(state, block.rsp, &value)) return false;
      general(block, step.target) = value;
      block.rsp += 8;
      return true;
    }
    case simple_op::move: general(block, step.target) = general(block, step.source); return true;
    case simple_op::leave: {
      uint64_t value = 0;
      if (!read_word(state, block.rbp, &value)) return false;
      block.rsp = block.rbp + 8;
      block.rbp = value;
      return true;
    }
    case simple_op::none: break;
  }
  return false;
}

}  // namespace

simple_instruction tgt_decode_simple(const uint8_t* code, size_t size) {
  simple_instruction step;
  size_t at = 0;
  uint8_t rex = 0;
  if (size > 0 && is_rex(code[0])) rex = code[at++];
  if (at >= size) return step;
  const uint8_t opcode = code[at];
  const uint8_t rex_b = (rex & 0x01) != 0 ? 8 : 0;
  const uint8_t rex_r = (rex & 0x04) != 0 ? 8 : 0;
  const bool rex_w = (rex & 0x08) != 0;
  if (opcode >= 0x50 && opcode <= 0x57) {
    step = {simple_op::push, static_cast<uint8_t>(at + 1), 0, static_cast<uint8_t>((opcode & 7) | rex_b)};
  } else if (opcode >= 0x58 && opcode <= 0x5F) {
    const uint8_t target = static_cast<uint8_t>((opcode & 7) | rex_b);
    if (target != kRegisterRsp) step = {simple_op::pop, static_cast<uint8_t>(at + 1), target, 0};
  } else if (rex == 0 && opcode == 0x90) {
    // With REX.B the byte is an exchange with r8.
    step = {simple_op::nop, 1, 0, 0};
  } else if (rex == 0 && opcode == 0xC9) {
    step = {simple_op::leave, 1, kRegisterRbp, 0};
  } else if (rex_w && (opcode == 0x89 || opcode == 0x8B) && at + 1 < size && (code[at + 1] & 0xC0) == 0xC0) {
    // Register to register: ModRM mode 3.
    const uint8_t reg = static_cast<uint8_t>(((code[at + 1] >> 3) & 7) | rex_r);
    const uint8_t rm = static_cast<uint8_t>((code[at + 1] & 7) | rex_b);
    step = {simple_op::move, static_cast<uint8_t>(at + 2), opcode == 0x89 ? rm : reg, opcode == 0x89 ? reg : rm};
  }
  return step;
}

bool tgt_emulate_step(const tgtstate* state, const thrdinf* thread, uint64_t address, uint8_t saved) {
  if (thread == nullptr || thread->handle == 0 || state->memory_fd < 0) return false;
  uint8_t code[kLongest] = {};
  code[0] = saved;
  const size_t size = is_rex(saved) ? program_bytes(state, address, saved, code) : 1;
  const simple_instruction step = tgt_decode_simple(code, size);
  if (step.op == simple_op::none) return false;
  Registers block{};
  if (!get_debuggee_registers(thread->handle, block) || block.rip != address || (block.eflags & kTrapFlag) != 0)
    return false;
  if (!carry_out(state, step, block)) return false;
  block.rip = address + step.length;
  return set_debuggee_registers(thread->handle, block);
}

}  // namespace dbgtarget
