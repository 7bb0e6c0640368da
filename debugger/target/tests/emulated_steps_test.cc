// The instructions a breakpoint is stepped over without running the
// thread, as decoded from their bytes: what is carried out, and what is
// left to the single step.
#include <gtest/gtest.h>

#include <vector>

#include "debugger/target/events/emulated_steps.h"

using namespace dbgtarget;

namespace {

struct decoded {
  std::vector<uint8_t> code;
  simple_op op;
  uint8_t length, target, source;
};

TEST(EmulatedSteps, RegisterAndStackInstructionsAreDecoded) {
  const decoded cases[] = {
      {{0x90}, simple_op::nop, 1, 0, 0},
      {{0x55}, simple_op::push, 1, 0, 5},              // push %rbp
      {{0x54}, simple_op::push, 1, 0, 4},              // push %rsp
      {{0x41, 0x57}, simple_op::push, 2, 0, 15},       // push %r15
      {{0x48, 0x53}, simple_op::push, 2, 0, 3},        // REX.W push %rbx
      {{0x5D}, simple_op::pop, 1, 5, 0},               // pop %rbp
      {{0x41, 0x5C}, simple_op::pop, 2, 12, 0},        // pop %r12
      {{0x41, 0x5C, 0xCC}, simple_op::pop, 2, 12, 0},  // what follows is not read
      {{0x48, 0x89, 0xE5}, simple_op::move, 3, 5, 4},  // mov %rsp, %rbp
      {{0x4C, 0x89, 0xE0}, simple_op::move, 3, 0, 12}, // mov %r12, %rax
      {{0x49, 0x89, 0xFC}, simple_op::move, 3, 12, 7}, // mov %rdi, %r12
      {{0x4C, 0x8B, 0xDA}, simple_op::move, 3, 11, 2}, // mov %rdx, %r11 (load form)
      {{0x4D, 0x8B, 0xC1}, simple_op::move, 3, 8, 9},  // mov %r9, %r8
      {{0xC9}, simple_op::leave, 1, 5, 0},
  };
  for (const decoded& row : cases) {
    SCOPED_TRACE(::testing::PrintToString(row.code));
    const simple_instruction step = tgt_decode_simple(row.code.data(), row.code.size());
    EXPECT_EQ(step.op, row.op);
    EXPECT_EQ(step.length, row.length);
    if (row.op == simple_op::pop || row.op == simple_op::move) {
      EXPECT_EQ(step.target, row.target);
    }
    if (row.op == simple_op::push || row.op == simple_op::move) {
      EXPECT_EQ(step.source, row.source);
    }
  }
}

TEST(EmulatedSteps, EverythingElseIsLeftToTheSingleStep) {
  const std::vector<uint8_t> cases[] = {
      {0x5C},              // pop %rsp
      {0x41, 0x90},        // xchg %r8, %rax
      {0x66, 0x90},        // prefixed nop
      {0xF3, 0x90},        // pause
      {0x48, 0xC9},        // REX leave
      {0x89, 0xE5},        // mov %esp, %ebp: 32 bits, the upper half cleared
      {0x48, 0x8B, 0x45},  // mov from memory
      {0x48, 0x89},        // cut short
      {0x48},
      {},
      {0xC3},              // ret
      {0xE8, 0, 0, 0, 0},  // call
      {0x48, 0x83, 0xEC, 0x10},  // sub: the flags change
      {0x0F, 0x1F, 0x00},  // long nop
  };
  for (const std::vector<uint8_t>& code : cases) {
    SCOPED_TRACE(::testing::PrintToString(code));
    EXPECT_EQ(tgt_decode_simple(code.data(), code.size()).op, simple_op::none);
  }
}

}  // namespace
