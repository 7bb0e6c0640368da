// The thread entries: information, suspend and resume on the user's
// request, registers, the bounds of a thread's stack, and moving a thread's
// instruction pointer. The two ended-thread numbers (the pending removal,
// the held-back end) are treated apart by each, as their comments say.
#include "debugger/target/common/calling_thread.h"
#include "debugger/target/memory/entry_checks.h"
#include "debugger/target/system/debuggee_process.h"
#include "debugger/target/threads/registers.h"
#include "debugger/target/threads/thread_list.h"

using namespace dbgtarget;

namespace {

constexpr uint32_t kKnownFlags = 1 | 2 | 4 | 8;

int32_t fail(int32_t* detail, int32_t code) {
  *detail = code;
  return kTgtSystemCall;
}

// The checks the thread entries share: 0 to go on, else the result.
int32_t thread_call(const dbginf* info, uint32_t threadid, const int32_t* detail) {
  if (info == nullptr || info->state == nullptr || threadid == 0 || detail == nullptr) return kTgtBadArgument;
  if (!called_by_tracer(info->state)) return kTgtWrongState;
  return kTgtOk;
}

int32_t gather(dbginf* info, thrdinf* entry, uint32_t flags, int32_t* detail) {
  // A thread that has ended, or is about to (its end not yet reported),
  // has nothing to gather.
  if (tgt_is_ended_number(info->state, entry->dwDBGThreadId) || entry->handle == 0) return kTgtOk;
  if ((flags & 1) != 0) entry->dwSuspendCount = entry->suspend_count;
  if ((flags & 2) != 0) {
    int nice = 0;
    if (!debuggee_thread_nice(entry->handle, nice)) return fail(detail, 23301);
    entry->nPriority = -nice;
  }
  if ((flags & 4) != 0) {
    uint64_t ip = 0;
    if (!tgt_get_ip(entry, &ip)) return fail(detail, 23302);
    entry->location = addrinf{};
    entry->location.addrs = ip;
    int32_t converted = dbqrsect(info, &entry->location, detail);
    if (converted == kTgtSystemCall || converted == kTgtBadArgument) return fail(detail, 23303);
  }
  return kTgtOk;
}

}  // namespace

extern "C" int32_t dbqrgtrd(dbginf* info, uint32_t threadid, uint32_t flags, thrdinf** threads, int32_t* detail) {
  if (info == nullptr || threads == nullptr || detail == nullptr || (flags & ~kKnownFlags) != 0) return kTgtBadArgument;
  if (info->state != nullptr && !called_by_tracer(info->state)) return kTgtWrongState;
  if (threadid == 0) {
    for (thrdinf* entry = info->threads; entry != nullptr; entry = entry->next)
      if (int32_t gathered = gather(info, entry, flags, detail); gathered != 0) return gathered;
    *threads = info->threads;
    return kTgtOk;
  }
  thrdinf* entry = tgt_find_thread(info, threadid, kByNumber);
  if (entry == nullptr) return kTgtBadArgument;
  if (int32_t gathered = gather(info, entry, flags, detail); gathered != 0) return gathered;
  *threads = entry;
  return kTgtOk;
}

extern "C" int32_t dbqrstrd(dbginf* info, uint32_t threadid, int32_t* detail) {
  if (int32_t checked = thread_call(info, threadid, detail); checked != 0) return checked;
  if (tgt_is_ended_number(info->state, threadid)) return kTgtWrongState;
  thrdinf* entry = tgt_find_thread(info, threadid, kByNumber);
  if (entry == nullptr) return kTgtBadArgument;
  if (entry->handle == 0) return kTgtWrongState;
  return tgt_suspend_thread(entry) < 0 ? kTgtSuspendedTooOften : kTgtOk;
}

extern "C" int32_t dbqrrtrd(dbginf* info, uint32_t threadid, int32_t* detail) {
  if (int32_t checked = thread_call(info, threadid, detail); checked != 0) return checked;
  if (threadid == info->state->pending_removal) return kTgtWrongState;
  if (threadid == info->state->held_back_end) return kTgtNotSuspended;
  thrdinf* entry = tgt_find_thread(info, threadid, kByNumber);
  if (entry == nullptr) return kTgtBadArgument;
  int32_t previous = tgt_resume_thread(entry);
  if (previous < 0) return fail(detail, 23000);
  return previous == 0 ? kTgtNotSuspended : kTgtOk;
}

extern "C" int32_t dbqrregi(dbginf* info, uint32_t threadid, int32_t* detail) {
  if (int32_t checked = thread_call(info, threadid, detail); checked != 0) return checked;
  // No procedure thread stands in for an ended one.
  if (tgt_is_ended_number(info->state, threadid)) return kTgtWrongState;
  thrdinf* entry = tgt_find_thread(info, threadid, kByNumber);
  if (entry == nullptr || info->regs == nullptr) return kTgtBadArgument;
  if (!tgt_get_registers(entry, info->regs->regi)) return fail(detail, 22100);
  for (uint8_t& flag : info->regs->changed) flag = 0;
  return kTgtOk;
}

extern "C" int32_t dbqrregu(dbginf* info, uint32_t threadid, int32_t* detail) {
  if (int32_t checked = thread_call(info, threadid, detail); checked != 0) return checked;
  if (threadid == info->state->pending_removal) return kTgtWrongState;
  if (threadid == info->state->held_back_end) return kTgtOk;
  thrdinf* entry = tgt_find_thread(info, threadid, kByNumber);
  if (entry == nullptr || info->regs == nullptr) return kTgtBadArgument;
  return tgt_set_marked_registers(entry, info->regs->regi, info->regs->changed) ? kTgtOk : fail(detail, 22201);
}

extern "C" int32_t dbqrstck(dbginf* info, uint32_t threadid, uint64_t* low, uint64_t* high, int32_t* detail) {
  if (int32_t checked = thread_call(info, threadid, detail); checked != 0) return checked;
  if (low == nullptr || high == nullptr) return kTgtBadArgument;
  if (tgt_is_ended_number(info->state, threadid)) return kTgtWrongState;
  thrdinf* entry = tgt_find_thread(info, threadid, kByNumber);
  if (entry == nullptr) return kTgtBadArgument;
  uint64_t stack_pointer = 0;
  if (entry->handle == 0 || !tgt_get_register(entry, kRegRsp, &stack_pointer)) return kTgtWrongState;
  DebuggeeMapping stack;
  if (!debuggee_mapping_of(info->process_id, stack_pointer, stack)) return fail(detail, 23400);
  *low = stack.start;
  *high = stack.end;
  return kTgtOk;
}

extern "C" int32_t dbqrskip(dbginf* info, uint32_t threadid, int32_t amode, addrinf* address, int32_t* detail) {
  if (int32_t checked = thread_call(info, threadid, detail); checked != 0) return checked;
  if (!known_amode(amode) || address == nullptr) return kTgtBadArgument;
  if (threadid == info->state->pending_removal) return kTgtWrongState;
  if (threadid == info->state->held_back_end) return kTgtOk;
  thrdinf* entry = tgt_find_thread(info, threadid, kByNumber);
  if (entry == nullptr) return kTgtBadArgument;
  uint64_t target = 0;
  if (int32_t converted = absolute_address(info, amode, address, &target, detail); converted != 0) return converted;
  if (!tgt_set_ip(entry, target)) return fail(detail, 23100);
  // The thread no longer stands at the breakpoint it stopped at.
  entry->step_over_pending = 0;
  return kTgtOk;
}
