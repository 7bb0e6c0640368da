// The thread wrappers: suspend and resume on the debugger's behalf, the
// thread list, one thread's attributes, its stack's bounds, and moving a
// thread (SKIP).
#include "debugger/engine/entries/records/target_locations.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/program_model/target/address_forms.h"
#include "debugger/engine/program_model/target/call_results.h"
#include "debugger/engine/program_model/target/call_trace.h"
#include "debugger/engine/program_model/target/debuggee_state.h"
#include "debugger/engine/program_model/target/target_calls.h"

namespace debugengine {
namespace {

constexpr int32_t kSuspendTrace = 0x311;
constexpr int32_t kResumeTrace = 0x312;
constexpr int32_t kThreadsTrace = 0x313;
constexpr int32_t kSkipTrace = 0x314;
constexpr int32_t kStackTrace = 0x315;

// Each bit asks for one group of attributes, so they combine by OR: a suspend count with a
// location is 1 | 4 = 5.
constexpr uint32_t kAskSuspendCount = 1, kAskPriority = 2, kAskLocation = 4, kAskWords = 8;

// Shared by suspend and resume, which differ only in trace code, library entry and result map. The
// library's result never reaches the caller raw: the map turns it, with the detail, into the
// engine's answer.
int suspension(int32_t code, uint32_t thread, int32_t (*entry)(::dbginf*, uint32_t, int32_t*),
               const result_map& results) {
  int32_t detail = 0;
  const int32_t result = traced(
      code, detail, [&](call_trace& trace) { trace.value(kTraceCount, &thread, "thread"); },
      [&] { return entry(ses_debuggee().dbginf, thread, &detail); }, kNoTrace);
  return map_result(results, result, detail);
}

// dbqrgtrd traced: the first thread (or the list) asked for.
int32_t list_threads(uint32_t thread, uint32_t flags, thrdinf** found, int32_t* detail) {
  return traced(
      kThreadsTrace, *detail, [&](call_trace& trace) { trace.value(kTraceCount, &thread, "thread"); },
      [&] { return dbqrgtrd(ses_debuggee().dbginf, thread, flags, found, detail); },
      [&](call_trace& trace) {
        // Thread 0 asks for the whole list, so the trace follows the next links. For a single
        // thread it stops after the first entry, and only then are suspend count and priority
        // traced, as the list request passes no flags asking for them.
        for (const thrdinf* entry = *found; entry != nullptr; entry = thread == 0 ? entry->next : nullptr) {
          trace.value(kTraceCount, &entry->dwDBGThreadId, "thread->dwDBGThreadId");
          trace.value(kTraceCount, &entry->dwSysThreadId, "thread->dwSysThreadId");
          if (thread != 0) {
            trace.value(kTraceCount, &entry->dwSuspendCount, "thread->dwSuspendCount");
            trace.value(kTraceI32, &entry->nPriority, "thread->nPriority");
          }
        }
      });
}

template <typename T>
void put(T* out, T value) {
  // A null pointer means the caller did not ask for that value.
  if (out != nullptr) *out = value;
}

}  // namespace

int eng_suspend_thread(uint32_t thread) {
  if (thread == 0) svc_abort(10260);
  return suspension(kSuspendTrace, thread, dbqrstrd, kSuspendResults);
}

int eng_resume_thread(uint32_t thread) {
  if (thread == 0) svc_abort(10270);
  return suspension(kResumeTrace, thread, dbqrrtrd, kResumeResults);
}

// The visitor answers 1 to go on and 0 to stop; another answer makes the result -1. The thread it
// stops at is counted: with three threads and the answers 1 and 0 the result is 2. A null visitor
// just counts the list. The mapped answer is not used, and as threads starts null, a request that
// fills in no list gives 0.
int eng_visit_threads(thread_visitor visitor, uintptr_t first, uintptr_t second) {
  thrdinf* threads = nullptr;
  int32_t detail = 0;
  const int32_t result = list_threads(0, 0, &threads, &detail);
  map_result(kVisitThreadsResults, result, detail);
  int visited = 0;
  for (const thrdinf* entry = threads; entry != nullptr; entry = entry->next) {
    ++visited;
    if (visitor == nullptr) continue;
    const int answer = visitor(entry->dwDBGThreadId, entry->dwSysThreadId, first, second);
    if (answer == 0) break;
    if (answer != 1) return -1;
  }
  return visited;
}

int eng_thread_attributes(uint32_t thread, const thread_attributes& out) {
  if (thread == 0) svc_abort(10280);
  // Only what the caller has a place for is asked of the library. The system thread id has no bit,
  // since it comes with the entry, and the two words share one bit.
  uint32_t flags = 0;
  if (out.suspend_count != nullptr) flags |= kAskSuspendCount;
  if (out.priority != nullptr) flags |= kAskPriority;
  if (out.location != nullptr) flags |= kAskLocation;
  if (out.word_1 != nullptr || out.word_2 != nullptr) flags |= kAskWords;
  thrdinf* entry = nullptr;
  int32_t detail = 0;
  const int32_t result = list_threads(thread, flags, &entry, &detail);
  if (map_result(kThreadAttributeResults, result, detail) != 0) {
    // A thread the library no longer knows has nothing to tell.
    put(out.sys_thread_id, 0u);
    put(out.suspend_count, 0u);
    put(out.word_1, 0u);
    put(out.word_2, 0u);
    put(out.priority, 0);
    if (out.location != nullptr) loc_clear(out.location);
    return 0;
  }
  if (out.location != nullptr) {
    // The new location is built aside first. If its texts cannot be made, 100 is returned with all
    // of the caller's fields as they were. Only then is the old location cleared, and the
    // assignment hands the new texts over to the caller.
    tgt_location place{};
    const addrinf& at = entry->location;
    if (eng_make_location(&place, kSessionPool, at.loadname, at.progid_name_ptr, at.sectntype, at.offset, at.addrs) ==
        0)
      return 100;
    loc_clear(out.location);
    *out.location = place;
  }
  put(out.sys_thread_id, entry->dwSysThreadId);
  put(out.suspend_count, entry->dwSuspendCount);
  put(out.word_1, entry->reserved[0]);
  put(out.word_2, entry->reserved[1]);
  put(out.priority, entry->nPriority);
  return 0;
}

int eng_skip_to(uint32_t thread, const tgt_location* location) {
  if (thread == 0) svc_abort(10290);
  // Called before the location is checked, so the session is told even when the move is later
  // refused.
  ses_data_may_change();
  if (location == nullptr) svc_abort(10291);
  // A place needs either both names or an address. A module without a section passes with address
  // 0x401000 and aborts with address 0.
  if ((location->module == nullptr || location->section == nullptr) && location->address == 0) svc_abort(10293);
  // The form holds the converted address inputs and must outlive the library call, which gets a
  // pointer into it. When it cannot be built, the answer is 0 and the thread is not moved.
  target_address form;
  if (!form.build_or_refuse(location->module, location->section, location->offset, location->address, 10292))
    return 0;
  int32_t detail = 0;
  const int32_t amode = form.amode();
  const int32_t result = traced(
      kSkipTrace, detail,
      [&](call_trace& trace) {
        trace.value(kTraceCount, &thread, "thread");
        trace_address_inputs(trace, &amode, form.info());
      },
      [&] { return dbqrskip(ses_debuggee().dbginf, thread, amode, form.info(), &detail); }, kNoTrace);
  return map_result(kSkipResults, result, detail);
}

int eng_stack_bounds(uint32_t thread, uint64_t* low, uint64_t* high) {
  if (thread == 0) svc_abort(10340);
  // The bounds arrive in local variables, so the trace can show them whatever the result, and a
  // failed request leaves the caller's low and high untouched. Both pointers must be valid, as
  // they are written without a check.
  uint64_t bounds[2] = {0, 0};
  int32_t detail = 0;
  const int32_t result = traced(
      kStackTrace, detail, [&](call_trace& trace) { trace.value(kTraceCount, &thread, "thread"); },
      [&] { return dbqrstck(ses_debuggee().dbginf, thread, &bounds[0], &bounds[1], &detail); },
      [&](call_trace& trace) {
        trace.value(kTraceAddress, &bounds[0], "low");
        trace.value(kTraceAddress, &bounds[1], "high");
      });
  const int answer = map_result(kStackBoundsResults, result, detail);
  if (answer == 0) *low = bounds[0], *high = bounds[1];
  return answer;
}

}  // namespace debugengine
