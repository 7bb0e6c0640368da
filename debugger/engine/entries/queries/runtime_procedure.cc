// DBQ_PCOB: the runtime's debug-interface procedure run inside the
// debuggee with the front end's request block, and its result data copied
// out.
#include <cstring>

#include "debugger/engine/entries/queries/procedure_requests.h"
#include "debugger/engine/entries/queries/program_names.h"
#include "debugger/engine/entries/queries/query_frame.h"
#include "debugger/engine/program_model/runtime_requests/runtime_requests.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/messages.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/points/stops/run_state.h"
#include "debugger/engine/program_model/target/debuggee_state.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoRequest = 53269;
constexpr uint16_t kCannotRun = 53270;
constexpr int16_t kNoRequestCopy = -5;

int16_t refuse(uint16_t number) {
  svc_add_message(number, "");
  return 1;
}

// The result data the procedure left: read into work memory, given back to
// it, then copied into the caller's memory (so a caller allocator that
// fails leaves nothing behind in the debuggee).
int16_t take_result(const PRI& answer, uint32_t thread, PRO* result) {
  if (answer.result_length > kPcobLimit) {
    rtq_release_result(answer.result_address, answer.result_length, thread);
    return refuse(kCannotRun);
  }
  void* work = svc_alloc(answer.result_length, kWorkPool, 0, 0);
  if (work == nullptr) {
    rtq_release_result(answer.result_address, answer.result_length, thread);
    leave_call(-3);
  }
  rtq_fetch_result(answer.result_address, work, answer.result_length, thread);
  void* data = alloc_or_leave(answer.result_length, kCallerPool, 0, 0);
  std::memcpy(data, work, answer.result_length);
  svc_free(work);
  result->data = data;
  return 0;
}

int16_t run_procedure(const PRI* request, uint32_t thread, PRO* result) {
  if (request == nullptr || result == nullptr || request->total_length < sizeof(PRI) ||
      request->total_length > kPcobLimit)
    return refuse(kNoRequest);
  if (ses_debuggee().alt_debug_entry == 0 || (ses_run().flags & 1) == 0) return refuse(kCannotRun);
  const uint32_t asked = qry_thread(thread);
  if (asked == 0) return refuse(kNoThread);
  const uint32_t size = request->total_length;
  auto* copy = static_cast<PRI*>(svc_alloc(size, kWorkPool, 0, 0));
  if (copy == nullptr) leave_call(kNoRequestCopy);
  std::memcpy(copy, request, size);
  switch (rtq_run_procedure(copy, size, asked)) {
    case 0: break;
    case kRequestsImpossible: return refuse(kCannotRun);
    default: leave_call(kNoRequestCopy);
  }
  const PRI answer = *copy;
  svc_free(copy);
  result->return_value = answer.return_value;
  result->length = 0;
  if (answer.result_address != 0 && answer.result_length != 0) {
    if (const int16_t taken = take_result(answer, asked, result); taken != 0) return taken;
    result->length = answer.result_length;
  }
  return 0;
}

}  // namespace

DEBUGENGINE_EXPORT int16_t DBQ_PCOB(dbq_session* handle, ERR** err, const PRI* request, uint32_t thread, PRO* result) {
  return run_query(
      kQueryRuntimeProcedure, handle, err, true, true,
      [&](entry_trace& trace) {
        trace.value(kTracePri, request, "PRI");
        trace.value(kTraceNumber, &thread, "ThreadID");
      },
      [&]() -> int16_t { return run_procedure(request, thread, result); },
      [&](entry_trace& trace) { trace.value(kTracePro, result, "PRO"); });
}

}  // namespace debugengine
