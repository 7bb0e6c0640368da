// Long jumps (CBL_SETJMP, CBL_LONGJMP): a program continues after the
// CBL_SETJMP that filled a jump buffer, and the COBOL programs in between
// leave one by one through their GOBACK points. A jump is made only to a
// buffer that CBL_SETJMP filled, on the same thread, for a frame that is
// still active: anything else is refused, never jumped to.

#include <algorithm>
#include <cstring>

#include "platform/os/memory/address_sanitizer.h"
#include "runtime/core/core_internal.h"

#if defined(COBRT_ADDRESS_SANITIZER)
extern "C" void __asan_handle_no_return();
#endif

extern "C" {
// Fills the buffer with the caller's callee-saved registers, its stack
// pointer at the return address and the return address, then leaves
// through remember_jump_buffer, which answers 0 for CBL_SETJMP.
__attribute__((visibility("hidden"))) int64_t runcore_remember_jump_buffer(CBL_JUMP_BUFFER* buffer);
// Continues at the buffer's return address with `value` as CBL_SETJMP's
// result, the registers and the stack as they were.
__attribute__((visibility("hidden"), noreturn)) void runcore_jump_to_buffer(const CBL_JUMP_BUFFER* buffer,
                                                                           int64_t value);
}

asm(R"(
  .text
  .globl CBL_SETJMP
  .type CBL_SETJMP, @function
CBL_SETJMP:
  .cfi_startproc
  endbr64
  movq %rbp, 0(%rdi)
  movq %rbx, 8(%rdi)
  movq %r12, 16(%rdi)
  movq %r13, 24(%rdi)
  movq %r14, 32(%rdi)
  movq %r15, 40(%rdi)
  movq %rsp, 48(%rdi)
  movq (%rsp), %rax
  movq %rax, 56(%rdi)
  jmp runcore_remember_jump_buffer@PLT
  .cfi_endproc
  .size CBL_SETJMP, .-CBL_SETJMP

  .globl runcore_jump_to_buffer
  .hidden runcore_jump_to_buffer
  .type runcore_jump_to_buffer, @function
runcore_jump_to_buffer:
  .cfi_startproc
  endbr64
  movq %rsi, %rax
  movq 8(%rdi), %rbx
  movq 16(%rdi), %r12
  movq 24(%rdi), %r13
  movq 32(%rdi), %r14
  movq 40(%rdi), %r15
  movq 0(%rdi), %rbp
  movq 48(%rdi), %rsp
  addq $8, %rsp
  jmp *56(%rdi)
  .cfi_endproc
  .size runcore_jump_to_buffer, .-runcore_jump_to_buffer
)");

namespace runcore {
namespace {

constexpr int32_t kJumpAtOnce = 1;
constexpr uint8_t kUnwindLevel = 64;
constexpr int32_t kUnwindRefused = 187;

// A buffer CBL_SETJMP filled on this thread, as it filled it.
struct FilledBuffer {
  const CBL_JUMP_BUFFER* address;
  CBL_JUMP_BUFFER contents;
  const void* program_frame;  // the innermost COBOL program's frame then, or null
};
// A fixed table per thread: thread storage with a destructor would keep
// runcore from being unloaded. When it is full the oldest buffer is
// forgotten (a jump to it is then refused).
constexpr size_t kFilledBuffers = 64;
struct FilledBuffers {
  FilledBuffer entries[kFilledBuffers];
  size_t count;

  FilledBuffer* begin() { return entries; }
  FilledBuffer* end() { return entries + count; }
  void push_back(const FilledBuffer& filled) {
    if (count == kFilledBuffers) erase(entries);
    entries[count++] = filled;
  }
  void erase(FilledBuffer* at) {
    std::copy(at + 1, end(), at);
    --count;
  }
  template <typename Predicate>
  void erase_if(Predicate predicate) {
    count = static_cast<size_t>(std::remove_if(begin(), end(), predicate) - begin());
  }
};
thread_local FilledBuffers filled_buffers;

// The run unit's long-jump record.
struct LONG_JUMP_RECORD {
  CBL_JUMP_BUFFER buffer;
  int64_t value;
};

// The stack pointer of the caller, near enough: frames below it have
// returned.
[[gnu::noinline]] uintptr_t current_stack() { return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)); }

void forget_returned_frames(uintptr_t stack) {
  filled_buffers.erase_if([&](const FilledBuffer& known) { return known.contents.stack_pointer <= stack; });
}

bool still_active(const CBL_JUMP_BUFFER& contents) {
  uintptr_t stack = current_stack();
  forget_returned_frames(stack);
  return std::any_of(filled_buffers.begin(), filled_buffers.end(), [&](const FilledBuffer& known) {
    return std::memcmp(&known.contents, &contents, sizeof contents) == 0;
  });
}

// The COBOL program that was innermost at CBL_SETJMP is still in progress.
bool program_in_progress(const RCB* rcb, const void* program_frame) {
  if (program_frame == nullptr) return true;
  for (auto* frame = static_cast<const CBL_FRAME*>(rcb->current_frame); frame != nullptr; frame = frame->caller) {
    if (frame == program_frame) return true;
  }
  return false;
}

// The target lies in the current program or its callees, or no COBOL
// program is in progress: no program needs to leave first.
bool target_reached(const RCB* rcb, const CBL_JUMP_BUFFER& target) {
  const void* frame = rcb->current_frame;
  return frame == nullptr || reinterpret_cast<uintptr_t>(frame) >= target.stack_pointer;
}

[[noreturn]] void jump(const LONG_JUMP_RECORD* record) {
  // Buffers filled below the target belong to frames the jump leaves.
  forget_returned_frames(record->buffer.stack_pointer - 1);
#if defined(COBRT_ADDRESS_SANITIZER)
  __asan_handle_no_return();
#endif
  runcore_jump_to_buffer(&record->buffer, record->value);
}

// The current program leaves through its GOBACK point; its exit continues
// the jump (QTRBVJMP).
[[noreturn]] void unwind_current_program(PCB* pcb, RCB* rcb, bool with_message) {
  auto* area = static_cast<PROGRAM_CONTROL_AREA*>(rcb->program_control_area);
  if (area == nullptr || area->format_level < kUnwindLevel) abnormal_end(pcb, with_message ? 1 : 0, kUnwindRefused);
  rcb->flags |= RCB_LONG_JUMP_PENDING;
  pcb->vector.QTR1GOBK(rcb, 0);
  abnormal_end(pcb, 1, 9999);
}

}  // namespace
}  // namespace runcore

extern "C" int64_t runcore_remember_jump_buffer(CBL_JUMP_BUFFER* buffer) {
  using namespace runcore;
  forget_returned_frames(buffer->stack_pointer);
  filled_buffers.erase_if([&](const FilledBuffer& known) { return known.address == buffer; });
  PCB* pcb = QTR1PCBD();
  RCB* rcb = pcb->vector.QTR1GRCB != nullptr ? pcb->vector.QTR1GRCB(GRCB_QUERY) : nullptr;
  filled_buffers.push_back({buffer, *buffer, rcb ? rcb->current_frame : nullptr});
  return 0;
}

int32_t CBL_LONGJMP(const CBL_JUMP_BUFFER* buffer, int32_t value) {
  using namespace runcore;
  PCB* pcb = QTR1PCBD();
  RCB* rcb = pcb->vector.QTR1GRCB(GRCB_QUERY);
  if (rcb == nullptr || buffer == nullptr) return -1;
  // The frame that called CBL_SETJMP must be this caller's frame or one of
  // its callers: its stack pointer lies at or above this entry's own.
  auto entry_stack = reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) + sizeof(void*);
  auto known = std::find_if(filled_buffers.begin(), filled_buffers.end(),
                            [&](const FilledBuffer& filled) { return filled.address == buffer; });
  if (known == filled_buffers.end() || known->contents.stack_pointer < entry_stack ||
      std::memcmp(&known->contents, buffer, sizeof *buffer) != 0 || !program_in_progress(rcb, known->program_frame)) {
    return -1;
  }
  if (rcb->long_jump == nullptr) {
    void* block = nullptr;
    if (pcb->vector.QTR1TMEM(rcb, MEM_ALLOCATE_ZEROED, &block, sizeof(LONG_JUMP_RECORD)) != 0) out_of_memory(pcb);
    rcb->long_jump = block;
  }
  auto* record = static_cast<LONG_JUMP_RECORD*>(rcb->long_jump);
  record->buffer = *buffer;
  record->value = value == 0 ? 1 : value;
  if (target_reached(rcb, record->buffer)) jump(record);
  unwind_current_program(pcb, rcb, true);
}

intptr_t QTRBVJMP(intptr_t rcb_word, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  using namespace runcore;
  auto* rcb = reinterpret_cast<RCB*>(rcb_word);
  PCB* pcb = QTR1PCBD();
  auto* record = rcb ? static_cast<LONG_JUMP_RECORD*>(rcb->long_jump) : nullptr;
  if (record == nullptr) abnormal_end(pcb, 1, 9999);
  if (target_reached(rcb, record->buffer)) {
    rcb->flags &= static_cast<uint8_t>(~RCB_LONG_JUMP_PENDING);
    jump(record);
  }
  unwind_current_program(pcb, rcb, false);
}

intptr_t QTRBUJMP(intptr_t mode, intptr_t record_word, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  using namespace runcore;
  PCB* pcb = QTR1PCBD();
  if (mode == kJumpAtOnce) {
    RCB* rcb = pcb->vector.QTR1GRCB(GRCB_QUERY);
    auto* record = reinterpret_cast<const LONG_JUMP_RECORD*>(record_word);
    // Only the run unit's own record, for a buffer still active.
    if (rcb == nullptr || record == nullptr || record != rcb->long_jump || !still_active(record->buffer)) return -1;
    jump(record);
  }
  // A resume triple: the program's frame, its stack pointer, the resume point.
  const auto* triple = reinterpret_cast<const intptr_t*>(record_word);
  if (triple == nullptr || triple[0] == 0) return -1;
  pcb->vector.QTR0RWND(reinterpret_cast<CBL_FRAME*>(triple[0]), triple[2], reinterpret_cast<void*>(triple[1]));
  return 0;
}
