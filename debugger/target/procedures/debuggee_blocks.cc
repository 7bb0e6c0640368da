// Memory in the debuggee: anonymous mappings made and removed by the
// debuggee's own thread through the system call stub. The library keeps
// each block's size, and unmaps only what it mapped.
#include <sys/mman.h>
#include <sys/syscall.h>

#include <cerrno>

#include "debugger/target/common/target_memory.h"
#include "debugger/target/procedures/procedure_run.h"
#include "debugger/target/stubs/syscall_stub.h"

namespace dbgtarget {

namespace {

constexpr uint64_t kLastErrno = 4095;

int32_t fail(int32_t* detail, int32_t code) {
  *detail = code;
  return kTgtSystemCall;
}

bool is_error(uint64_t answer) { return answer > ~uint64_t{0} - kLastErrno; }

// A system call on the thread a procedure run would borrow.
int32_t run_syscall(dbginf* info, uint64_t number, const uint64_t arguments[6], uint64_t* answer,
                    int32_t* detail) {
  int32_t result = kTgtOk;
  thrdinf* thread = tgt_proc_thread(info, 0, &result, detail);
  if (thread == nullptr) return result;
  const struct brk kept = info->brk;
  result = tgt_remote_syscall(info, thread, number, arguments, answer, detail);
  info->brk = kept;
  return result;
}

}  // namespace

}  // namespace dbgtarget

extern "C" int32_t dbqrmalc(dbginf* info, uint64_t size, uint64_t* address, int32_t* detail) {
  using namespace dbgtarget;
  if (info == nullptr || address == nullptr || detail == nullptr || info->state == nullptr || size == 0)
    return kTgtBadArgument;
  debuggee_block* block = allocate_record<debuggee_block>();
  if (block == nullptr) return kTgtNoMemory;
  const uint64_t arguments[6] = {0, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                                 static_cast<uint64_t>(-1), 0};
  uint64_t answer = 0;
  int32_t result = run_syscall(info, SYS_mmap, arguments, &answer, detail);
  if (result == kTgtOk && is_error(answer))
    result = answer == static_cast<uint64_t>(-ENOMEM) ? kTgtNoSystemMemory : fail(detail, 21410);
  else if (result != kTgtOk && result != kTgtWrongState && result != kTgtEndedDuringRun)
    result = fail(detail, 21410);
  if (result != kTgtOk) {
    release(block);
    return result;
  }
  block->address = answer;
  block->size = size;
  block->next = info->state->blocks;
  info->state->blocks = block;
  *address = answer;
  return kTgtOk;
}

extern "C" int32_t dbqrmfre(dbginf* info, uint64_t address, int32_t* detail) {
  using namespace dbgtarget;
  if (info == nullptr || address == 0 || detail == nullptr || info->state == nullptr) return kTgtBadArgument;
  debuggee_block** link = &info->state->blocks;
  while (*link != nullptr && (*link)->address != address) link = &(*link)->next;
  if (*link == nullptr) return kTgtBadArgument;  // not a block of ours: nothing is unmapped
  debuggee_block* block = *link;
  const uint64_t arguments[6] = {address, block->size, 0, 0, 0, 0};
  uint64_t answer = 0;
  int32_t result = run_syscall(info, SYS_munmap, arguments, &answer, detail);
  if (result == kTgtWrongState || result == kTgtEndedDuringRun) return result;
  if (result != kTgtOk || is_error(answer)) return fail(detail, 21530);
  *link = block->next;
  release(block);
  return kTgtOk;
}
