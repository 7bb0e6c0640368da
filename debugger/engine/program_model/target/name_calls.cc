// eng_object_names and eng_program_ids: the names a module holds, as the
// library lists them.
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/program_model/target/call_results.h"
#include "debugger/engine/program_model/target/call_trace.h"
#include "debugger/engine/program_model/target/debuggee_state.h"
#include "debugger/engine/program_model/target/target_calls.h"

namespace debugengine {
namespace {

// Asks the library for the names of a module and passes them on from the count and table it leaves
// in the session's dbginf. The two queries differ in ownership and in their success answer: object
// names go out as the library's own table with answer 1, program IDs as a new pool array with
// answer 0. On other answers the caller's count and table pointer stay untouched.
constexpr int32_t kObjectNamesTrace = 0x30e;
constexpr int32_t kProgramIdsTrace = 0x310;

}  // namespace

int eng_object_names(const char* module, uint16_t* count, char*** names) {
  if (module == nullptr) svc_abort(10210);
  if (count == nullptr) svc_abort(10211);
  if (names == nullptr) svc_abort(10212);
  ::dbginf* info = ses_debuggee().dbginf;
  int32_t detail = 0;
  const int32_t result = traced(
      kObjectNamesTrace, detail, [&](call_trace& trace) { trace.value(kTraceText, module, "loadnamep"); },
      [&] { return dbqrobjc(info, module, &detail); },
      [&](call_trace& trace) {
        trace.value(kTraceCount, &info->objno, "dbginfp->objno");
        for (uint32_t i = 0; i < info->objno; ++i)
          trace.indexed(kTraceText, info->objname[i], "dbginfp->objname[%u]", i);
      });
  const int answer = map_result(kObjectNameResults, result, detail);
  // Success is 1 here, not 0. The table is handed out without a copy, so the caller must not free
  // it and must use it before the next library call replaces it.
  if (answer == 1) {
    *count = static_cast<uint16_t>(info->objno);
    *names = info->objname;
  }
  return answer;
}

int eng_program_ids(const char* path, uint16_t* count, char*** ids) {
  if (path == nullptr) svc_abort(10220);
  if (count == nullptr) svc_abort(10221);
  if (ids == nullptr) svc_abort(10222);
  ::dbginf* info = ses_debuggee().dbginf;
  int32_t detail = 0;
  const int32_t result = traced(
      kProgramIdsTrace, detail, [&](call_trace& trace) { trace.value(kTraceText, path, "path"); },
      [&] { return dbqrpgid(info, path, &detail); },
      [&](call_trace& trace) {
        trace.value(kTraceCount, &info->pgidno, "dbginfp->pgidno");
        for (uint32_t i = 0; i < info->pgidno; ++i)
          trace.indexed(kTraceText, info->pgidname[i], "dbginfp->pgidname[%u]", i);
      });
  const int answer = map_result(kProgramIdResults, result, detail);
  if (answer != 0) return answer;
  char** array = nullptr;
  // A module without program IDs is still a success: array stays null, count becomes 0 and the
  // answer is 0. A null from svc_alloc below can therefore mean only a memory shortage.
  if (info->pgidno != 0) {
    array = static_cast<char**>(svc_alloc(info->pgidno * static_cast<uint32_t>(sizeof(char*)), kSessionPool, 0, 0));
    if (array == nullptr) return 100;
    // Only the pointers are copied, so the texts stay the library's. Three IDs need 3 * 8 = 24
    // bytes with 64-bit pointers.
    for (uint32_t i = 0; i < info->pgidno; ++i) array[i] = info->pgidname[i];
  }
  *count = static_cast<uint16_t>(info->pgidno);
  *ids = array;
  return 0;
}

}  // namespace debugengine
